// XML writer (UTF-8 file, UTF-16LE file, memory) and children held in temporary files.
#include "xml/Xml.h"
#include "xml/src/XmlDecoded.h"

#include <windows.h>

#include <cstring>
#include <string>

using XmlDetail::Decoded;

namespace {

// Output into a growing string: the rendering step of a save through a transform.
const int KIND_STRING = 0x100;

// UTF-8 to UTF-16LE code units; bytes that begin no valid sequence become U+FFFD.
void Utf8ToUtf16(const char* s, size_t n, std::wstring& out)
{
    // The old content of out is dropped but its capacity is kept. Reserving n units is enough,
    // because each sequence gives no more code units than it has bytes: four bytes give at most
    // two.
    out.clear();
    out.reserve(n);
    const XMLBYTE* p = (const XMLBYTE*)s;
    size_t i = 0;
    // Each pass consumes either one whole sequence or, on a bad one, a single byte. Stepping on by
    // one after a failure lets decoding pick up again at the next valid lead byte.
    while (i < n) {
        unsigned c = p[i];
        unsigned cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out += (wchar_t)0xFFFD;
            i++;
            continue;
        }
        // The length is tested before the continuation bytes are read, so a sequence cut off by
        // the end of the text becomes U+FFFD instead of being read past n. Example: E2 82 AC
        // starts with cp = 2, then becomes 0x82, then 0x20AC.
        bool ok = i + len <= n;
        for (size_t k = 1; ok && k < len; k++) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out += (wchar_t)0xFFFD;
            i++;
            continue;
        }
        // Code points above the 16-bit range are split into a surrogate pair. 0x1F600 less 0x10000
        // is 0xF600; its upper ten bits give D83D and its lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += (wchar_t)(0xD800 + (cp >> 10));
            out += (wchar_t)(0xDC00 + (cp & 0x3FF));
        } else
            out += (wchar_t)cp;
        i += len;
    }
}

// Each call converts its text on its own, so a multi-byte sequence must not be split over two
// calls. The callers keep to this by passing complete names, values or lines.
void WriteUtf16(FILE* f, const char* s, size_t n)
{
    std::wstring w;
    Utf8ToUtf16(s, n, w);
    std::string bytes;
    bytes.reserve(w.size() * 2);
    // The low byte goes first, which makes the output little-endian whatever the host order, in
    // step with the FF FE mark that SaveFile writes.
    for (wchar_t u : w) {
        bytes += (char)(u & 0xFF);
        bytes += (char)((u >> 8) & 0xFF);
    }
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
}

void Put(void* pTarget, int nKind, const char* s, size_t n)
{
    // A null target or an empty text is silently passed over. Nothing is returned: file errors
    // stay in the stream's error flag and a full buffer in bOverflow, and the callers look there.
    if (!pTarget || !n)
        return;
    switch (nKind) {
        case XML_SAVE_FILE: fwrite(s, 1, n, (FILE*)pTarget); break;
        case XML_SAVE_FILE_UTF16: WriteUtf16((FILE*)pTarget, s, n); break;
        case XML_SAVE_MEMORY: {
            CXmlMemoryTarget* t = (CXmlMemoryTarget*)pTarget;
            if (!t->pBuffer || !t->nSize) {
                t->bOverflow = true;
                return;
            }
            // A count of (size_t)-1 means the used length is not known yet. It is then taken from
            // the text already in the buffer, so new output is appended to that text.
            if (t->nUsed == (size_t)-1)
                t->nUsed = strnlen(t->pBuffer, t->nSize - 1);
            // One byte is held back for the terminator, and nUsed must not exceed nSize - 1 or the
            // subtraction wraps. With nSize 10, nUsed 6 and n 5, the room is 3: three bytes are
            // copied, the zero goes to index 9 and bOverflow is set.
            size_t nRoom = t->nSize - 1 - t->nUsed;
            size_t m = n < nRoom ? n : nRoom;
            memcpy(t->pBuffer + t->nUsed, s, m);
            t->nUsed += m;
            t->pBuffer[t->nUsed] = 0;
            if (m < n)
                t->bOverflow = true;
            break;
        }
        case KIND_STRING: ((std::string*)pTarget)->append(s, n); break;
        default: break;
    }
}

void Put(void* pTarget, int nKind, const std::string& s)
{
    Put(pTarget, nKind, s.data(), s.size());
}

// Raw output passes the stored text on with its references unresolved; otherwise they are resolved
// first. A null text gives an empty string both ways.
std::string Form(const char* pszStored, XMLBYTE bRaw)
{
    return bRaw ? std::string(pszStored ? pszStored : "") : Decoded(pszStored);
}

// The line is assembled completely before the single Put, so the UTF-16 path converts it in one
// go. A null text leaves just the opening and closing marks.
void PutNodeLine(void* pTarget, int nKind, int nLevel, const char* pszOpen, const char* pszText, const char* pszClose)
{
    std::string s((size_t)nLevel, '\t');
    s += pszOpen;
    s += pszText ? pszText : "";
    s += pszClose;
    s += "\r\n";
    Put(pTarget, nKind, s);
}

bool FileExistsA(const char* pszName)
{
    DWORD a = GetFileAttributesA(pszName);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

void XmlWriteUtf16(FILE* pFile, const char* pszText)
{
    if (pFile && pszText)
        WriteUtf16(pFile, pszText, strlen(pszText));
}

// Called twice for a save, before and after the root element. A comment's position picks the call
// that writes it: 0 for before, 1 for after.
void CXmlHeader::Write(void* pTarget, int bAfterRoot, int nKind) const
{
    if (nKind == XML_SAVE_NONE)
        return;
    if (!bAfterRoot) {
        // The line break is written even when there is no declaration, so the text then starts
        // with an empty line.
        std::string s = m_pszDeclaration ? m_pszDeclaration : "";
        s += "\r\n";
        Put(pTarget, nKind, s);
    }
    for (int i = 0; i < m_aComments.GetCount(); i++) {
        const CXmlComment* c = m_aComments.GetData()[i];
        if (c && c->GetPosition() == (bAfterRoot ? 1 : 0))
            PutNodeLine(pTarget, nKind, 0, "<!--", c->GetText(), "-->");
    }
}

void XmlWriteElement(void* pTarget, CXmlElement* pElement, int nLevel, XMLBYTE bRaw, int nKind)
{
    if (!pElement)
        return;
    // Children still held in files must be in memory before the counts and pointers below are
    // read. This loads one level; the recursion does the same for each deeper one.
    pElement->LoadAllChildren();

    std::string s((size_t)nLevel, '\t');
    s += '<';
    s += Form(pElement->GetRawName(), bRaw);
    Put(pTarget, nKind, s);
    for (int i = 0; i < pElement->GetAttributeCount(); i++) {
        const CXmlAttribute* a = pElement->GetAttributes()[i];
        if (!a)
            continue;
        std::string sName(" ");
        sName.append(Form(a->GetRawName(), bRaw)).append("=");
        std::string sValue("\"");
        sValue.append(Form(a->GetRawValue(), bRaw)).append("\"");
        // Both branches write the same characters. The split falls between "=" and the opening
        // quote, so it cannot cut a multi-byte sequence.
        if (nKind == XML_SAVE_FILE_UTF16)
            Put(pTarget, nKind, sName.append(sValue));
        else {
            Put(pTarget, nKind, sName);
            Put(pTarget, nKind, sValue);
        }
    }

    const int nChildren = pElement->GetChildCount();
    const int nComments = pElement->GetCommentCount();
    const int nContents = pElement->GetContentCount();
    const int nCDatas = pElement->GetCDataCount();
    // Attributes play no part in this test: an element that has nothing but attributes still gets
    // the short form.
    if (!nChildren && !nComments && !nContents && !nCDatas) {
        Put(pTarget, nKind, "/>\r\n", 4);
        return;
    }
    Put(pTarget, nKind, ">\r\n", 3);

    int iComment = 0, iContent = 0, iCData = 0;
    auto comment = [&](int k) {
        const CXmlComment* c = pElement->GetComments()[k];
        if (c)
            PutNodeLine(pTarget, nKind, nLevel + 1, "<!--", c->GetText(), "-->");
    };
    auto content = [&](int k) {
        const CXmlContent* c = pElement->GetContents()[k];
        if (c)
            PutNodeLine(pTarget, nKind, nLevel + 1, "", Form(c->GetRawText(), bRaw).c_str(), "");
    };
    auto cdata = [&](int k) {
        const CXmlCData* c = pElement->GetCDatas()[k];
        if (c)
            PutNodeLine(pTarget, nKind, nLevel + 1, "<![CDATA[", c->GetText(), "]]>");
    };
    // A null entry counts as position -1, so it comes due at once and its index moves on; the
    // lambdas above then write nothing for it.
    auto pos = [](const CXmlNode* n) { return n ? n->GetPosition() : -1; };

    // A node's position is the index of the child it stands before. Each list must be in ascending
    // position, as its loop stops at the first node that is not yet due. With two children and
    // comments at 0 and 2, the first comment precedes child 0 and the second is left for the loops
    // after the last child.
    for (int i = 0; i < nChildren; i++) {
        while (iComment < nComments && pos(pElement->GetComments()[iComment]) <= i)
            comment(iComment++);
        while (iContent < nContents && pos(pElement->GetContents()[iContent]) <= i)
            content(iContent++);
        while (iCData < nCDatas && pos(pElement->GetCDatas()[iCData]) <= i)
            cdata(iCData++);
        XmlWriteElement(pTarget, pElement->GetChildren()[i], nLevel + 1, bRaw, nKind);
    }
    while (iComment < nComments)
        comment(iComment++);
    while (iCData < nCDatas)
        cdata(iCData++);
    while (iContent < nContents)
        content(iContent++);

    std::string e((size_t)nLevel, '\t');
    e += "</";
    e += Decoded(pElement->GetRawName());
    e += ">\r\n";
    Put(pTarget, nKind, e);
}

int CXmlElement::Save(void* pTarget, XMLBYTE bRaw, int nKind, const CXmlHeader* pHeader, CXmlTransform* pTransform)
{
    // Done before GetMemorySize is asked below, so that children held in files are already part of
    // the tree by then.
    LoadAllChildren();
    // Without a transform the text goes straight to the target. The result is 1 even if writing
    // failed, so the caller must check the stream or bOverflow itself.
    if (!pTransform) {
        if (pHeader)
            pHeader->Write(pTarget, 0, nKind);
        XmlWriteElement(pTarget, this, 0, bRaw, nKind);
        if (pHeader)
            pHeader->Write(pTarget, 1, nKind);
        return 1;
    }
    // Encode takes its input as one block, so header, element tree and trailing comments are first
    // rendered into a single UTF-8 string.
    std::string sText;
    sText.reserve(GetMemorySize());
    if (pHeader)
        pHeader->Write(&sText, 0, KIND_STRING);
    XmlWriteElement(&sText, this, 0, bRaw, KIND_STRING);
    if (pHeader)
        pHeader->Write(&sText, 1, KIND_STRING);
    // Encode works with int sizes. At this limit the extra 100 bytes added below give 0x7FFFFF64,
    // which still fits.
    if (sText.size() > 0x7FFFFF00)
        return 0;
    const int nOutSize = (int)sText.size() + 100;
    std::string sOut((size_t)nOutSize, '\0');
    int n = pTransform->Encode((const XMLBYTE*)sText.data(), (int)sText.size(), 0, (XMLBYTE*)sOut.data(), nOutSize, 0);
    // Keeping n between 0 and nOutSize matters because it is cast to size_t below, where a
    // negative value would become a huge length.
    if (n < 0)
        n = 0;
    if (n > nOutSize)
        n = nOutSize;
    if (nKind == XML_SAVE_FILE)
        Put(pTarget, nKind, sOut.data(), (size_t)n);
    else if (nKind == XML_SAVE_MEMORY) {
        // copied to the start of the buffer, without a terminator
        CXmlMemoryTarget* t = (CXmlMemoryTarget*)pTarget;
        if (!t || !t->pBuffer)
            return 0;
        size_t m = (size_t)n < t->nSize ? (size_t)n : t->nSize;
        memcpy(t->pBuffer, sOut.data(), m);
        if (m < (size_t)n)
            t->bOverflow = true;
    } else
        return 0;
    return 1;
}

int CXmlDocument::Save(CXmlMemoryTarget* pTarget, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int /*nReserved*/)
{
    if (nKind != XML_SAVE_MEMORY || !pTarget || !m_pRoot)
        return 0;
    // Cleared here so that an overflow from an earlier save does not fail this one.
    pTarget->bOverflow = false;
    int r = m_pRoot->Save(pTarget, bRaw, nKind, m_pHeader, pTransform);
    // On overflow the shortened text stays in the buffer, and only the result 0 tells the caller
    // that it is incomplete.
    return r && !pTarget->bOverflow ? 1 : 0;
}

int CXmlDocument::Save(const char* pszName, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int /*nReserved*/)
{
    // Without a name the document's own m_pSourceName is used, and m_bWideName tells SaveFile
    // which character type it points to.
    if (!pszName)
        return SaveFile(m_pSourceName, m_bWideName != 0, bRaw, nKind, pTransform);
    return SaveFile(pszName, false, bRaw, nKind, pTransform);
}

int CXmlDocument::Save(const wchar_t* pszName, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int /*nReserved*/)
{
    if (!pszName)
        return SaveFile(m_pSourceName, m_bWideName != 0, bRaw, nKind, pTransform);
    return SaveFile(pszName, true, bRaw, nKind, pTransform);
}

// Takes a literal nullptr, which would otherwise be ambiguous between the pointer overloads.
int CXmlDocument::Save(std::nullptr_t, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int /*nReserved*/)
{
    return SaveFile(m_pSourceName, m_bWideName != 0, bRaw, nKind, pTransform);
}

int CXmlDocument::SaveFile(const void* pName, bool bWide, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform)
{
    if (nKind != XML_SAVE_FILE && nKind != XML_SAVE_FILE_UTF16)
        return 0;
    // the encoded bytes of a transform cannot be carried as UTF-16 text
    if (nKind == XML_SAVE_FILE_UTF16 && pTransform)
        return 0;
    if (!pName || !m_pRoot)
        return 0;
    std::wstring sName;
    if (bWide)
        sName = (const wchar_t*)pName;
    else {
        const char* psz = (const char*)pName;
        // The length -1 makes the count include the terminator: "a.xml" gives 6. The string is
        // sized for that and then cut back to 5.
        int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
        if (n <= 0)
            return 0;
        sName.resize((size_t)n);
        MultiByteToWideChar(CP_ACP, 0, psz, -1, sName.data(), n);
        sName.resize((size_t)n - 1);
    }
    if (sName.empty())
        return 0;
    // written beside the target first, so that a failed write leaves the old file as it was
    std::wstring sTemp = sName + L".part";
    FILE* f = _wfopen(sTemp.c_str(), L"wb");
    if (!f)
        return 0;
    if (nKind == XML_SAVE_FILE_UTF16) {
        // The byte order mark must precede all text, so it is written before the root's Save puts
        // out the declaration.
        fwrite("\xFF\xFE", 1, 2, f);
        if (m_pHeader)
            m_pHeader->SetDeclaration("UTF-16");
    } else if (m_pHeader)
        m_pHeader->SetDeclaration("UTF-8");
    int r = m_pRoot->Save(f, bRaw, nKind, m_pHeader, pTransform);
    // The error flag of a stream stays set, so this one test covers each earlier fwrite, whose
    // results Put does not check.
    bool bOk = r && !ferror(f);
    // Closing flushes the last buffered bytes and can fail on a full disk. It also has to come
    // before the move, since the file cannot be renamed while it is open here.
    if (fclose(f) != 0)
        bOk = false;
    if (bOk && !MoveFileExW(sTemp.c_str(), sName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        bOk = false;
    if (!bOk) {
        DeleteFileW(sTemp.c_str());
        return 0;
    }
    return 1;
}

// --- children held in temporary files ---------------------------------------------------------

int CXmlElement::LoadChild(int i)
{
    if (i < 0 || i >= m_aChildren.GetCount())
        return 0;
    if (m_aChildren.GetData()[i])
        return 1;
    // The first call, without a buffer, yields the name's length; the second fills a string with
    // one extra byte for the terminator, which is then cut off.
    int n = GetChildFileName(i, nullptr, 0);
    std::string sName((size_t)n + 1, '\0');
    GetChildFileName(i, sName.data(), sName.size());
    sName.resize((size_t)n);
    if (!FileExistsA(sName.c_str()))
        return 0;
    CXmlDocument* pDoc = new CXmlDocument(sName.c_str(), XML_LOAD_FILE, nullptr, 0);
    if (pDoc->GetLoadStatus() == XML_STATUS_NO_END || !pDoc->GetHeader()) {
        delete pDoc;
        return 0;
    }
    // The root is taken out of the document first, so that deleting pDoc does not take the child
    // with it.
    CXmlElement* pRoot = pDoc->DetachRoot();
    if (!pRoot) {
        delete pDoc;
        return 0;
    }
    // The file is deleted only once the child hangs in this tree. On the failure paths above it
    // stays on disk and the slot stays null.
    m_aChildren.SetAt(i, pRoot);
    pRoot->SetParent(this);
    DeleteFileA(sName.c_str());
    delete pDoc;
    return 1;
}

void CXmlElement::LoadAllChildren()
{
    for (int i = 0; i < m_aChildren.GetCount(); i++)
        if (!m_aChildren.GetData()[i])
            LoadChild(i);
}

// Removes only the file and leaves the child's slot as it is. The result is that of DeleteFileA,
// so nonzero means deleted.
int CXmlElement::DeleteChildFile(int i)
{
    int n = GetChildFileName(i, nullptr, 0);
    std::string sName((size_t)n + 1, '\0');
    GetChildFileName(i, sName.data(), sName.size());
    sName.resize((size_t)n);
    return DeleteFileA(sName.c_str());
}
