// XML reader: lenient, in-place parser of the whole text, one recursion level per element.
#include "xml/Xml.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Files larger than this are not read.
const long long MAX_FILE_SIZE = 1LL << 30;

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

// First c from p on; nullptr when the terminator comes first.
inline char* FindChar(char* p, char c)
{
    char* r = const_cast<char*>(FindCharOrEnd(p, c));
    return *r ? r : nullptr;
}

// The text at p begins with the zero-terminated pszPrefix.
inline bool StartsWith(const char* p, const char* pszPrefix)
{
    for (; *pszPrefix; p++, pszPrefix++)
        if (*p != *pszPrefix)
            return false;
    return true;
}

// Where the scan of a start tag ends: the start tag's "<" and the position after its end tag.
struct CXmlSpan
{
    char* pStart;
    char* pEnd;
};

} // namespace

// Loading state shared by the levels of one parse.
struct CXmlLoader
{
    CXmlDocument* pDoc;
    CXmlHeader* pHeader;
    bool bElementMet;

    // ends of the tags met by the last full scan, and the first one not yet passed
    std::vector<CXmlSpan> aSpans;
    size_t nSpan = 0;

    // pLimit: the terminator that ends the level's text (its end tag), nullptr at the top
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
        char* pUtf8 = new (std::nothrow) char[nUnits * 3 + 32]();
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

// The scan of XmlFindElementEnd. With pSpans, each tag the scan meets that opens a level or closes
// itself is recorded with the end its own scan would find (nullptr while unknown), in text order.
char* FindElementEnd(char* pStart, std::vector<CXmlSpan>* pSpans)
{
    if (!pStart)
        return nullptr;
    int nDepth = 0;
    // indices into pSpans of the levels open; as many as nDepth
    std::vector<size_t> aOpen;
    char* p = pStart;
    for (;;) {
        char* pLt = FindChar(p, '<');
        if (!pLt)
            return nullptr;
        if (pLt[1] == '/') {
            char* pGt = FindChar(pLt, '>');
            if (!pGt)
                return nullptr;
            if (pSpans && !aOpen.empty()) {
                (*pSpans)[aOpen.back()].pEnd = pGt + 1;
                aOpen.pop_back();
            }
            if (nDepth <= 1)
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
            char* e = strstr(pLt, "]]>");
            if (!e)
                return nullptr;
            q = e + 2;
            cEnd = '>';
        } else {
            bool bQuote = false;
            for (q = pLt + 1; *q; q++) {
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
            if (!*q)
                return nullptr;
        }
        if (!bCData && (cEnd == '/' || bComment)) {
            if (pSpans)
                pSpans->push_back(CXmlSpan{pLt, q + 1});
            if (nDepth == 0)
                return q + 1;
        } else if (bCData) {
            if (pSpans)
                pSpans->push_back(CXmlSpan{pLt, q + 1});
            if (nDepth == 0)
                return q + 1;
        } else {
            nDepth++;
            if (pSpans) {
                aOpen.push_back(pSpans->size());
                pSpans->push_back(CXmlSpan{pLt, nullptr});
            }
        }
        p = q + 1;
    }
}

} // namespace

char* XmlFindElementEnd(char* pStart)
{
    return FindElementEnd(pStart, nullptr);
}

char* CXmlLoader::FindEnd(char* pStart, const char* pLimit)
{
    // A scan from a tag that an earlier scan met ends where that scan saw it end: it meets the same
    // tags. That holds while no terminator was put before that end since (the levels' end tags).
    while (nSpan < aSpans.size() && aSpans[nSpan].pStart < pStart)
        nSpan++;
    if (nSpan < aSpans.size() && aSpans[nSpan].pStart == pStart && aSpans[nSpan].pEnd
        && (!pLimit || aSpans[nSpan].pEnd <= pLimit))
        return aSpans[nSpan].pEnd;
    aSpans.clear();
    nSpan = 0;
    return FindElementEnd(pStart, &aSpans);
}

void XmlAddText(CXmlElement* pParent, const char* pszText, int nPosition)
{
    if (!pParent || !pszText || !*pszText)
        return;
    const char* b = pszText;
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r')
        b++;
    const char* e = b + strlen(b);
    while (e > b && (e[-1] == '\t' || e[-1] == '\r' || e[-1] == '\n' || e[-1] == ' '))
        e--;
    if (e == b)
        return;
    pParent->AddContent(CXmlNode::CreateWithText<CXmlContent>(pParent, nPosition, b, (size_t)(e - b)), nPosition);
}

CXmlElement* CXmlLoader::ParseLevel(CXmlElement* pParent, char* pszText, int nDepth, char* pLimit)
{
    CXmlElement* pResult = nullptr;
    bool bResultAttached = false;
    const bool bTop = (pParent == nullptr);
    char* p = pszText;
    auto position = [&]() { return pParent ? pParent->GetChildCount() : 0; };

    for (;;) {
        char* pLt = FindChar(p, '<');
        if (!pLt) {
            XmlAddText(pParent, p, position());
            break;
        }
        if (pLt > p) {
            *pLt = 0;
            XmlAddText(pParent, p, position());
            *pLt = '<';
        }

        char* pGt;
        if (StartsWith(pLt, "<![CDATA")) {
            char* e = strstr(pLt, "]]>");
            pGt = e ? e + 2 : nullptr;
        } else
            pGt = FindChar(pLt, '>');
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
                // an end found inside the start tag itself (an unquoted "/" in it): no content
                if (!pEndTag)
                    bEmpty = true;
            }
            if (bEmpty) {
                char c = *pGt;
                *pGt = 0;
                CXmlElement* pNew = new CXmlElement(pParent, pLt + 1);
                *pGt = c;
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
                char c = pGt[1];
                pGt[1] = 0;
                CXmlElement* pNew = new CXmlElement(pParent, pLt);
                pGt[1] = c;
                if (pResult && !bResultAttached)
                    delete pResult;
                pResult = pNew;
                bResultAttached = false;
                *pEndTag = 0;
                ParseLevel(pNew, pGt + 1, nDepth + 1, pEndTag);
                *pEndTag = '<';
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
    return loader.ParseLevel(pParent, pszText, pParent ? pParent->GetDepth() + 1 : 0, nullptr);
}

void CXmlLoader::Load(CXmlDocument* pDoc, const void* pSource, int nKind, CXmlTransform* pTransform)
{
    char* pText = nullptr;
    if (nKind == XML_LOAD_FILE || nKind == XML_LOAD_FILE_W) {
        bool bWide = (nKind == XML_LOAD_FILE_W);
        pDoc->SetSourceName(pSource, bWide);
        pText = XmlReadFile(pSource, pTransform, bWide);
    } else if (nKind == XML_LOAD_MEMORY && pSource && *(const char*)pSource) {
        size_t n = (size_t)(FindCharOrEnd((const char*)pSource, 0) - (const char*)pSource);
        pText = new (std::nothrow) char[n + 100];
        if (pText) {
            memcpy(pText, pSource, n);
            memset(pText + n, 0, 100);
        }
    }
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
        pDoc->m_pRoot = loader.ParseLevel(nullptr, pLt, 0, nullptr);
    } else {
        pDoc->FreeSourceName();
        pDoc->m_nStatus = XML_STATUS_REPAIRED;
        pDoc->m_pRoot = new CXmlElement(nullptr, "root");
    }
    delete[] pText;
}

int CXmlDocument::Load(const void* pSource, int nKind, CXmlTransform* pTransform, int /*nReserved*/)
{
    Close();
    m_nStatus = XML_STATUS_LOADED;
    m_bWideName = 0;
    CXmlLoader::Load(this, pSource, nKind, pTransform);
    return 1;
}
