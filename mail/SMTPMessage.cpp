/*
 * Builds the text of a mail: the header lines, the encoded bodies and the MIME delimiters between
 * them. A message holds its recipients and a tree of body parts, whose root is either the plain
 * text itself or the multipart container of the other parts. The header is built from the
 * message's fields and the root's type, charset and boundary, while each part yields its own
 * header, body and footer on request. Those three come back as new[] buffers that the caller must
 * delete[]. Encoders for header text, quoted-printable and leading dots are shared by these steps.
 */
#include "mail/SMTPMessage.h"

#include <rpc.h>

namespace {

const char kPreamble[] = "This is a multi-part message in MIME format";
const char kMultipartMixed[] = "multipart/mixed";
const char kTextPlain[] = "text/plain";
const char kTextHtml[] = "text/html";
const char kOctetStream[] = "application/octet-stream";
const char kHexDigits[] = "0123456789ABCDEF";

// Set for the whole process through ZANSetUuidSource; while it is NULL, ZANCreateUuidText asks the
// system for a UUID.
ZANUUIDPROC g_pfnUuidSource = NULL;

BOOL IsUtf8(LPCTSTR lpszCharset)
{
    return lpszCharset != NULL && _stricmp(lpszCharset, "UTF-8") == 0;
}

BOOL HasHighBit(const CString& s)
{
    for (int i = 0; i < s.GetLength(); i++)
        if (static_cast<unsigned char>(s.GetString()[i]) & 0x80)
            return TRUE;
    return FALSE;
}

// Q encoding of one byte; only characters that are safe in every header
// context (text and phrase) stay as they are.
void AppendQByte(CString& sOut, unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' || c == '+'
        || c == '-' || c == '/') {
        sOut += static_cast<char>(c);
    } else if (c == ' ') {
        // An encoded word may not contain a blank, so Q encoding writes it as an underscore. A
        // real underscore takes the branch below and becomes =5F, which keeps the two apart.
        sOut += '_';
    } else {
        sOut += '=';
        sOut += kHexDigits[c >> 4];
        sOut += kHexDigits[c & 0x0F];
    }
}

// Bytes of the character that starts at p (a whole UTF-8 sequence when bUtf8).
int CharLength(const unsigned char* p, int nLeft, BOOL bUtf8)
{
    // The result is at least 1, so the loop in EncodeHeaderText moves on even over malformed
    // input.
    if (!bUtf8 || nLeft <= 1)
        return 1;
    int n = 1;
    if (p[0] >= 0xC0 && p[0] <= 0xDF)
        n = 2;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF)
        n = 3;
    else if (p[0] >= 0xF0 && p[0] <= 0xF7)
        n = 4;
    // A sequence cut off by the end of the text, or broken by a byte that is no continuation byte,
    // counts only as far as it is intact: E2 82 41 gives 2, and 41 starts the next character.
    n = std::min(n, nLeft);
    for (int i = 1; i < n; i++)
        if ((p[i] & 0xC0) != 0x80)
            return i;
    return n;
}

CString NormaliseLineEnds(LPCTSTR lpszText)
{
    CString s(lpszText != NULL ? lpszText : "");
    // The order matters. Reducing CRLF to LF first keeps a pair from being counted as two line
    // ends; after the second step only LF is left, and the third makes each a CRLF. "a\r\nb\rc\n"
    // thus becomes "a\r\nb\r\nc\r\n".
    s.Replace("\r\n", "\n");
    s.Replace("\r", "\n");
    s.Replace("\n", "\r\n");
    return s;
}

// Returns a new[] copy that the caller owns. nSize leaves out the terminating zero, so it is the
// number of bytes to send.
LPSTR DupText(const CString& s, int& nSize)
{
    nSize = s.GetLength();
    LPSTR psz = new char[nSize + 1];
    memcpy(psz, s.GetString(), nSize);
    psz[nSize] = '\0';
    return psz;
}

void SystemClock(SYSTEMTIME& stLocal, LONG& nBiasMinutes)
{
    GetLocalTime(&stLocal);
    TIME_ZONE_INFORMATION tzi;
    memset(&tzi, 0, sizeof(tzi));
    DWORD dwZone = GetTimeZoneInformation(&tzi);
    // The bias is what must be added to local time to reach UTC, so zones east of Greenwich have a
    // negative one. With a bias of -60 and a daylight bias of -60, summer time gives -120.
    nBiasMinutes = tzi.Bias;
    if (dwZone == TIME_ZONE_ID_DAYLIGHT)
        nBiasMinutes += tzi.DaylightBias;
}

BOOL AddressHasLineBreak(const CZANSMTPAddress& address)
{
    return ZANHasLineBreak(address.m_sFriendlyName) || ZANHasLineBreak(address.m_sEmailAddress);
}

BOOL ListHasLineBreak(const CPtrArray& list)
{
    for (INT_PTR i = 0; i < list.GetSize(); i++)
        if (AddressHasLineBreak(*static_cast<CZANSMTPAddress*>(list[i])))
            return TRUE;
    return FALSE;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Sources and encoders

void ZANSetUuidSource(ZANUUIDPROC pfnSource)
{
    g_pfnUuidSource = pfnSource;
}

CString ZANCreateUuidText()
{
    // Text from a replacement source is returned as it is; the lower-casing below applies to
    // system UUIDs.
    if (g_pfnUuidSource != NULL)
        return g_pfnUuidSource();
    UUID uuid;
    memset(&uuid, 0, sizeof(uuid));
    UuidCreate(&uuid);
    RPC_CSTR pszUuid = NULL;
    CString s;
    // The string belongs to the RPC runtime and must go back through RpcStringFreeA once copied.
    // If the conversion fails, the result is an empty string.
    if (UuidToStringA(&uuid, &pszUuid) == RPC_S_OK && pszUuid != NULL) {
        s = reinterpret_cast<LPCSTR>(pszUuid);
        RpcStringFreeA(&pszUuid);
    }
    s.MakeLower();
    return s;
}

BOOL ZANHasLineBreak(LPCTSTR lpszText)
{
    // A CR or LF inside a header value would end that line early and turn the rest into a line of
    // its own. NULL counts as having no line break.
    return lpszText != NULL && strpbrk(lpszText, "\r\n") != NULL;
}

// Works in two passes: the first escapes bytes, so that "a=b" becomes "a=3Db", and the second
// inserts soft line breaks. The passes are separate because the length of a line is known only
// after escaping.
CString QuotedPrintableEncode(const CString& sText)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sText.GetString());
    const int n = sText.GetLength();
    CString sCoded;
    sCoded.Preallocate(n + n / 8);
    for (int i = 0; i < n; i++) {
        const unsigned char c = p[i];
        // A blank or tab that ends a line is escaped: decoders delete white
        // space at the end of a line, and transports may strip it.
        const BOOL bEndOfLine = i + 1 >= n || p[i + 1] == '\r' || p[i + 1] == '\n';
        // CR and LF pass unescaped as real line ends, so the text should already have CRLF ends,
        // as SetText leaves it. The equals sign must be escaped because it introduces escapes and
        // soft breaks.
        if ((c >= 33 && c <= 126 && c != '=') || c == '\r' || c == '\n' || ((c == ' ' || c == '\t') && !bEndOfLine)) {
            sCoded += static_cast<char>(c);
        } else {
            sCoded += '=';
            sCoded += kHexDigits[c >> 4];
            sCoded += kHexDigits[c & 0x0F];
        }
    }
    // Soft line breaks: a line longer than 77 characters breaks after the
    // last blank or escape in its first 78, else after its 77th character.
    const char* q = sCoded.GetString();
    const int m = sCoded.GetLength();
    CString sOut;
    sOut.Preallocate(m + m / 24);
    int nStart = 0;
    for (int i = 0; i < m; i++) {
        // A real line end, or the last character of the text, closes the current piece without a
        // soft break. For CRLF the LF becomes a piece of its own, which leaves the output
        // unchanged.
        if (q[i] == '\r' || q[i] == '\n' || i == m - 1) {
            sOut += CString(q + nStart, i - nStart + 1);
            nStart = i + 1;
        } else if (i - nStart > 76) {
            int nBreak = i;
            while (nBreak > nStart && q[nBreak] != ' ' && q[nBreak] != '\t' && !(nBreak >= 2 && q[nBreak - 2] == '='))
                nBreak--;
            if (nBreak == nStart) {
                nBreak = nStart + 76;
                // Not between an escape's '=' and its digits.
                if (q[nBreak] == '=')
                    nBreak--;
            }
            sOut += CString(q + nStart, nBreak - nStart + 1);
            // An equals sign at the end of a line tells the decoder to join it with the next one,
            // so this break does not show up in the text.
            sOut += "=\r\n";
            nStart = nBreak + 1;
            // The scan goes back to the break, so characters already passed after it are counted
            // again as part of the new line.
            i = nBreak;
        }
    }
    return sOut;
}

// Makes one encoded word of the whole text, without folding or converting it; sBytes must already
// be in the named charset. The bytes 43 61 66 E9 in iso-8859-1 give "=?iso-8859-1?q?Caf=E9?=".
// Pure ASCII comes back unchanged.
CString EncodeHeaderWord(const CString& sBytes, LPCTSTR lpszCharset)
{
    if (!HasHighBit(sBytes))
        return sBytes;
    CString sOut("=?");
    sOut += lpszCharset;
    sOut += "?q?";
    for (int i = 0; i < sBytes.GetLength(); i++)
        AppendQByte(sOut, static_cast<unsigned char>(sBytes.GetString()[i]));
    sOut += "?=";
    return sOut;
}

CString EncodeHeaderText(const CString& sText, LPCTSTR lpszCharset)
{
    const BOOL bUtf8 = IsUtf8(lpszCharset);
    // The conversion comes before the test for high bytes and before the split, because both have
    // to look at the bytes that are really sent. Text without high bytes is returned neither
    // encoded nor folded.
    CString sBytes = bUtf8 ? AnsiToUtf8(sText) : sText;
    if (!HasHighBit(sBytes))
        return sBytes;

    // Encoded words of at most 75 characters, folded onto continuation lines;
    // a character (a whole UTF-8 sequence) is never split between two words.
    // Readers decode each word on its own and know adjacent words only by the
    // white space between them: words joined without it, or a character cut
    // in two, show as garbage, and an unfolded long text passes the line limit
    // that servers enforce.
    CString sPrefix("=?");
    sPrefix += lpszCharset;
    sPrefix += "?q?";
    // Room for the coded characters between the prefix and the closing "?=". For iso-8859-1 the
    // prefix has 15 characters, which leaves 75 - 15 - 2 = 58. The lower limit of 12 still holds a
    // four-byte character with every byte escaped, 4 * 3; with a very long charset name it wins
    // over the limit of 75.
    const int nRoom = std::max(75 - sPrefix.GetLength() - 2, 12);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sBytes.GetString());
    const int n = sBytes.GetLength();
    CString sOut, sWord;
    for (int i = 0; i < n;) {
        // The character is coded as a unit first, so its full coded length is known when deciding
        // whether it still fits in the current word.
        int nChar = CharLength(p + i, n - i, bUtf8);
        CString sChunk;
        for (int k = 0; k < nChar; k++)
            AppendQByte(sChunk, p[i + k]);
        i += nChar;
        // The test for an empty word keeps a chunk that is larger than the room from producing a
        // word with no content.
        if (!sWord.IsEmpty() && sWord.GetLength() + sChunk.GetLength() > nRoom) {
            // The blank after CRLF marks a continuation line. It is also the white space that
            // separates two encoded words and that readers drop when they join them.
            if (!sOut.IsEmpty())
                sOut += "\r\n ";
            sOut += sPrefix + sWord + "?=";
            sWord.Empty();
        }
        sWord += sChunk;
    }
    // The loop writes a word only when the next character no longer fits, so the last one is still
    // pending here.
    if (!sWord.IsEmpty()) {
        if (!sOut.IsEmpty())
            sOut += "\r\n ";
        sOut += sPrefix + sWord + "?=";
    }
    return sOut;
}

// Converts by way of UTF-16, since Windows offers no direct step from a code page to UTF-8. In
// code page 1252, for example, byte E9 becomes U+00E9 and then C3 A9. The source is read in the
// thread's ANSI code page; a failed conversion gives an empty string.
CString AnsiToUtf8(const CString& sText)
{
    if (sText.IsEmpty())
        return CString();
    // The first call only measures. As the length is passed explicitly, no terminating zero is
    // counted or converted, here or in the calls below.
    int nWide = MultiByteToWideChar(CP_THREAD_ACP, 0, sText.GetString(), sText.GetLength(), NULL, 0);
    if (nWide <= 0)
        return CString();
    WCHAR* pszWide = new WCHAR[nWide];
    MultiByteToWideChar(CP_THREAD_ACP, 0, sText.GetString(), sText.GetLength(), pszWide, nWide);
    int nUtf8 = WideCharToMultiByte(CP_UTF8, 0, pszWide, nWide, NULL, 0, NULL, NULL);
    CString sOut;
    if (nUtf8 > 0) {
        LPSTR pszOut = sOut.GetBufferSetLength(nUtf8);
        WideCharToMultiByte(CP_UTF8, 0, pszWide, nWide, pszOut, nUtf8, NULL, NULL);
        sOut.ReleaseBuffer(nUtf8);
    }
    delete[] pszWide;
    return sOut;
}

namespace {

// SMTP transparency: every line that starts with a dot gets one more. The
// first line too, also when it goes on after the dot: the server takes the
// leading dot of every line away.
template <class Text>
void DoubleLeadingDots(Text& sText, const char* p, int n)
{
    // The first character is read without a further check below, so empty text has to leave here.
    if (n == 0)
        return;
    // The result is built apart from sText because p points into sText's own buffer; changing
    // sText during the loop could leave p dangling.
    Text sOut;
    if (p[0] == '.')
        sOut += '.';
    for (int i = 0; i < n; i++) {
        sOut += p[i];
        // Only CRLF starts a new line here, not a lone LF. ".a\r\n.b" becomes "..a\r\n..b".
        if (p[i] == '\n' && i > 0 && p[i - 1] == '\r' && i + 1 < n && p[i + 1] == '.')
            sOut += '.';
    }
    sText = sOut;
}

} // namespace

// Expects the complete text in one call. If it were passed in pieces, a piece that begins with a
// dot in the middle of a line would get an extra dot that the server does not remove.
void FixLeadingDots(CString& sText)
{
    DoubleLeadingDots(sText, sText.GetString(), sText.GetLength());
}

void FixLeadingDots(std::string& sText)
{
    DoubleLeadingDots(sText, sText.data(), static_cast<int>(sText.size()));
}

/////////////////////////////////////////////////////////////////////////////
// CZANSMTPAddress

CZANSMTPAddress::CZANSMTPAddress()
{}

CZANSMTPAddress::CZANSMTPAddress(const CZANSMTPAddress& address)
    : m_sFriendlyName(address.m_sFriendlyName), m_sEmailAddress(address.m_sEmailAddress)
{}

CZANSMTPAddress::CZANSMTPAddress(LPCTSTR lpszFriendly, LPCTSTR lpszAddress)
    : m_sFriendlyName(lpszFriendly), m_sEmailAddress(lpszAddress)
{}

// Accepts three forms: "Name <address>", "address (Name)" and a bare address. Angle brackets are
// tried first, so parentheses in a text with a bracketed address stay part of the name.
CZANSMTPAddress::CZANSMTPAddress(LPCTSTR lpszAddress)
{
    CString sTemp(lpszAddress != NULL ? lpszAddress : "");
    sTemp.Trim();

    int nOpen = sTemp.Find('<');
    int nClose = sTemp.Find('>');
    // At least one character is required between the brackets; "<>" therefore falls through to the
    // forms below.
    if (nOpen >= 0 && nClose > nOpen + 1) {
        m_sEmailAddress = sTemp.Mid(nOpen + 1, nClose - nOpen - 1);
        m_sFriendlyName = sTemp.Left(nOpen);
        m_sFriendlyName.Trim();
        return;
    }
    nOpen = sTemp.Find('(');
    nClose = sTemp.Find(')');
    if (nOpen >= 0 && nClose > nOpen + 1) {
        m_sEmailAddress = sTemp.Left(nOpen);
        m_sEmailAddress.TrimRight();
        m_sFriendlyName = sTemp.Mid(nOpen + 1, nClose - nOpen - 1);
        m_sFriendlyName.Trim();
        return;
    }
    m_sEmailAddress = sTemp;
}

CZANSMTPAddress& CZANSMTPAddress::operator=(const CZANSMTPAddress& address)
{
    m_sFriendlyName = address.m_sFriendlyName;
    m_sEmailAddress = address.m_sEmailAddress;
    return *this;
}

CZANSMTPAddress::~CZANSMTPAddress()
{}

// Without a friendly name the address stands alone, with no angle brackets. A name that was
// changed by encoding must not be quoted, as readers do not decode encoded words inside quotes;
// the comparison with the original name tells the two cases apart.
CString CZANSMTPAddress::ToHeaderText(BOOL bEncode, LPCTSTR lpszCharset) const
{
    if (m_sFriendlyName.IsEmpty())
        return m_sEmailAddress;
    CString sName = bEncode ? EncodeHeaderText(m_sFriendlyName, lpszCharset) : m_sFriendlyName;
    // A plain name with special characters goes in quotes.
    if (sName == m_sFriendlyName && sName.FindOneOf("()<>[]:;@\\,.\"") >= 0) {
        // Without the quotes, a name such as Doe, Ann would read as two entries of an address
        // list, because the comma separates addresses. Backslashes and quotes inside the name get
        // a backslash so that they do not end the quoted text.
        CString sQuoted("\"");
        for (int i = 0; i < sName.GetLength(); i++) {
            char c = sName.GetString()[i];
            if (c == '\\' || c == '"')
                sQuoted += '\\';
            sQuoted += c;
        }
        sQuoted += '"';
        sName = sQuoted;
    }
    CString sOut;
    sOut.Format("%s <%s>", sName.GetString(), m_sEmailAddress.GetString());
    return sOut;
}

/////////////////////////////////////////////////////////////////////////////
// CZANSMTPBodyPart

CZANSMTPBodyPart::CZANSMTPBodyPart()
    : m_sContentType(kTextPlain), m_sCharset("iso-8859-1"), m_pParentBodyPart(NULL), m_sBoundary(ZANCreateUuidText()),
      m_bQuotedPrintable(TRUE), m_bBase64(FALSE), m_dwMaxAttachmentSize(52428800)
{}

CZANSMTPBodyPart::CZANSMTPBodyPart(const CZANSMTPBodyPart& bodyPart) : m_pParentBodyPart(NULL)
{
    CopyFrom(bodyPart);
}

CZANSMTPBodyPart& CZANSMTPBodyPart::operator=(const CZANSMTPBodyPart& bodyPart)
{
    if (this != &bodyPart)
        CopyFrom(bodyPart);
    return *this;
}

// Makes a deep copy that keeps the boundary and the parent pointer of the source. Code that puts
// the copy into another tree has to set the parent itself, as AppendChild does. The source must
// not lie below this part, because the old children are deleted before the new ones are read.
void CZANSMTPBodyPart::CopyFrom(const CZANSMTPBodyPart& bodyPart)
{
    m_sFilename = bodyPart.m_sFilename;
    m_sTitle = bodyPart.m_sTitle;
    m_sContentType = bodyPart.m_sContentType;
    m_sCharset = bodyPart.m_sCharset;
    m_sContentBase = bodyPart.m_sContentBase;
    m_sContentID = bodyPart.m_sContentID;
    m_sContentLocation = bodyPart.m_sContentLocation;
    m_sText = bodyPart.m_sText;
    m_pParentBodyPart = bodyPart.m_pParentBodyPart;
    m_sBoundary = bodyPart.m_sBoundary;
    m_bQuotedPrintable = bodyPart.m_bQuotedPrintable;
    m_bBase64 = bodyPart.m_bBase64;
    m_dwMaxAttachmentSize = bodyPart.m_dwMaxAttachmentSize;

    RemoveAllChildren();
    for (int i = 0; i < bodyPart.GetChildCount(); i++) {
        // The copy constructor comes back to CopyFrom for the child's own children, so the whole
        // subtree is duplicated. Each copied child still points to the old parent until the next
        // line corrects it.
        CZANSMTPBodyPart* pChild = new CZANSMTPBodyPart(*bodyPart.GetChild(i));
        pChild->m_pParentBodyPart = this;
        m_ChildBodyParts.Add(pChild);
    }
}

CZANSMTPBodyPart::~CZANSMTPBodyPart()
{
    RemoveAllChildren();
}

void CZANSMTPBodyPart::RemoveAllChildren()
{
    for (INT_PTR i = 0; i < m_ChildBodyParts.GetSize(); i++)
        delete static_cast<CZANSMTPBodyPart*>(m_ChildBodyParts[i]);
    m_ChildBodyParts.RemoveAll();
}

// Only notes the path; the file is opened in GetBodyText, so a missing file is reported there and
// not here. A part with a filename is sent as an attachment, and its text is ignored. The type is
// reset, so a more specific one must be set afterwards.
BOOL CZANSMTPBodyPart::SetFilename(LPCTSTR lpszFilename)
{
    m_sFilename = lpszFilename;
    char szFname[_MAX_FNAME], szExt[_MAX_EXT];
    _splitpath(m_sFilename, NULL, NULL, szFname, szExt);
    // The title is the file name without drive and folders, "C:\docs\a.txt" giving "a.txt". It is
    // what the recipient sees, so the sender's local path stays out of the mail.
    m_sTitle = CString(szFname) + szExt;
    m_sContentType = kOctetStream;
    return TRUE;
}

void CZANSMTPBodyPart::SetText(LPCTSTR lpszText)
{
    // Uniform CRLF ends are what the later steps build on: quoted-printable passes them through
    // and the dot doubling looks for them.
    m_sText = NormaliseLineEnds(lpszText);
    // Also resets the type, so a caller with HTML or multipart content must set its type after the
    // text.
    m_sContentType = kTextPlain;
}

void CZANSMTPBodyPart::SetContentID(LPCTSTR lpszContentID)
{
    // Setting an ID discards an earlier content location.
    m_sContentLocation.Empty();
    m_sContentID = lpszContentID;
}

// Stores a copy, so later changes to the argument have no effect; use GetChild with the returned
// index to alter the stored part.
int CZANSMTPBodyPart::AppendChild(const CZANSMTPBodyPart& bodyPart)
{
    CZANSMTPBodyPart* pChild = new CZANSMTPBodyPart(bodyPart);
    pChild->m_pParentBodyPart = this;
    return static_cast<int>(m_ChildBodyParts.Add(pChild));
}

void CZANSMTPBodyPart::RemoveChild(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetChildCount())
        return;
    delete static_cast<CZANSMTPBodyPart*>(m_ChildBodyParts[nIndex]);
    // Later children move down by one, so indexes beyond nIndex that a caller has kept are no
    // longer right.
    m_ChildBodyParts.RemoveAt(nIndex);
}

// The part keeps ownership of the returned child, and the pointer is valid only until that child
// is removed. An index out of range gives NULL.
CZANSMTPBodyPart* CZANSMTPBodyPart::GetChild(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetChildCount())
        return NULL;
    return static_cast<CZANSMTPBodyPart*>(m_ChildBodyParts[nIndex]);
}

// Looks at direct children only and returns the first match. The comparison is exact, including
// case and any parameters in the type.
CZANSMTPBodyPart* CZANSMTPBodyPart::FindChildByType(LPCTSTR lpszContentType) const
{
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i)->m_sContentType.Compare(lpszContentType) == 0)
            return GetChild(i);
    return NULL;
}

CString CZANSMTPBodyPart::ConvertText() const
{
    // For charsets other than UTF-8 nothing is converted; the text is expected to be in that
    // charset already.
    return IsUtf8(m_sCharset) ? AnsiToUtf8(m_sText) : m_sText;
}

BOOL CZANSMTPBodyPart::HasLineBreakInHeaderFields() const
{
    // The title is checked rather than the path, because the title is what GetHeaderText writes.
    // Body text is left out, since line breaks are normal there.
    if (ZANHasLineBreak(m_sTitle) || ZANHasLineBreak(m_sContentType) || ZANHasLineBreak(m_sCharset)
        || ZANHasLineBreak(m_sContentBase) || ZANHasLineBreak(m_sContentID) || ZANHasLineBreak(m_sContentLocation)
        || ZANHasLineBreak(m_sBoundary))
        return TRUE;
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i)->HasLineBreakInHeaderFields())
            return TRUE;
    return FALSE;
}

BOOL CZANSMTPBodyPart::GetHeaderText(LPSTR& pszHeader, int& nHeaderSize)
{
    // A part is introduced by the boundary of its parent, while its own boundary is announced only
    // when it has children to separate. If the parent's boundary is B, the header starts with the
    // line "--B".
    CString sParentBoundary = m_pParentBodyPart != NULL ? m_pParentBodyPart->m_sBoundary : CString();
    CString sHeader;
    // Attachments are declared as base64 whatever the two encoding flags say, in step with
    // GetBodyText, which encodes files that way.
    if (!m_sFilename.IsEmpty()) {
        if (GetChildCount() > 0)
            sHeader.Format("\r\n\r\n--%s\r\nContent-Type: %s; name=\"%s\"; Boundary=\"%s\"\r\n"
                           "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"%s\"\r\n",
                           sParentBoundary.GetString(), m_sContentType.GetString(), m_sTitle.GetString(),
                           m_sBoundary.GetString(), m_sTitle.GetString());
        else
            sHeader.Format("\r\n\r\n--%s\r\nContent-Type: %s; name=\"%s\"\r\n"
                           "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"%s\"\r\n",
                           sParentBoundary.GetString(), m_sContentType.GetString(), m_sTitle.GetString(),
                           m_sTitle.GetString());
    } else {
        if (GetChildCount() > 0)
            sHeader.Format("\r\n--%s\r\nContent-Type: %s; charset=%s; Boundary=\"%s\"\r\n", sParentBoundary.GetString(),
                           m_sContentType.GetString(), m_sCharset.GetString(), m_sBoundary.GetString());
        else
            sHeader.Format("\r\n--%s\r\nContent-Type: %s; charset=%s\r\n", sParentBoundary.GetString(),
                           m_sContentType.GetString(), m_sCharset.GetString());
        // Base64 wins if both flags are set. GetBodyText tests them in the same order, and the two
        // must stay in step or the declared encoding would not match the body.
        if (m_bBase64)
            sHeader += "Content-Transfer-Encoding: base64\r\n";
        else if (m_bQuotedPrintable)
            sHeader += "Content-Transfer-Encoding: quoted-printable\r\n";
    }
    if (!m_sContentBase.IsEmpty())
        sHeader.AppendFormat("Content-Base: %s\r\n", m_sContentBase.GetString());
    if (!m_sContentID.IsEmpty())
        sHeader.AppendFormat("Content-ID: %s\r\n", m_sContentID.GetString());
    if (!m_sContentLocation.IsEmpty())
        sHeader.AppendFormat("Content-Location: %s\r\n", m_sContentLocation.GetString());
    // The empty line ends the part's header; what follows is read as its body.
    sHeader += "\r\n";
    pszHeader = DupText(sHeader, nHeaderSize);
    return TRUE;
}

BOOL CZANSMTPBodyPart::GetBodyText(BOOL bDoSingleDotFix, LPSTR& pszBody, int& nBodySize)
{
    // Cleared first, so that every return of FALSE leaves the caller with NULL and a size of 0,
    // and nothing to free.
    pszBody = NULL;
    nBodySize = 0;
    if (!m_sFilename.IsEmpty()) {
        HANDLE hFile = CreateFileA(m_sFilename, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                   FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            return FALSE;
        LARGE_INTEGER size;
        // The second limit is independent of the configured one. Base64 makes 4 characters out of
        // 3 bytes, so at most 1073741823 bytes grow to about 1.43 billion characters, and the
        // result still fits in an int.
        if (!GetFileSizeEx(hFile, &size) || size.QuadPart > static_cast<LONGLONG>(m_dwMaxAttachmentSize)
            || size.QuadPart > 0x7FFFFFFF / 2) {
            CloseHandle(hFile);
            return FALSE;
        }
        DWORD dwSize = static_cast<DWORD>(size.QuadPart);
        // An empty file is not an error: it gives an empty body and TRUE.
        if (dwSize == 0) {
            CloseHandle(hFile);
            pszBody = DupText(CString(), nBodySize);
            return TRUE;
        }
        // The nothrow form returns NULL instead of throwing, so the open file handle can still be
        // closed on this path.
        BYTE* pData = new (std::nothrow) BYTE[dwSize];
        if (pData == NULL) {
            CloseHandle(hFile);
            return FALSE;
        }
        DWORD dwRead = 0;
        // A short read counts as a failure; otherwise the unread rest of the buffer would be
        // encoded as if it were file content.
        BOOL bRead = ReadFile(hFile, pData, dwSize, &dwRead, NULL) && dwRead == dwSize;
        CloseHandle(hFile);
        if (!bRead) {
            delete[] pData;
            return FALSE;
        }
        try {
            // An exception from the coder is caught here because pData would leak and because
            // callers learn of failure through FALSE. MFC exceptions are released with Delete.
            m_Coder.Encode(pData, static_cast<int>(dwSize), 0);
        } catch (CException* e) {
            e->Delete();
            delete[] pData;
            return FALSE;
        }
        delete[] pData;
        // The result is copied into a buffer of the caller's own because the coder belongs to this
        // part and is used again on the next call.
        pszBody = DupText(CString(m_Coder.GetResult(), m_Coder.GetResultLength()), nBodySize);
        return TRUE;
    }

    CString sText = ConvertText();
    // Base64 text skips the dot doubling below: its alphabet has no dot, so no line can start with
    // one.
    if (m_bBase64) {
        try {
            m_Coder.Encode(reinterpret_cast<const BYTE*>(sText.GetString()), sText.GetLength(), 0);
        } catch (CException* e) {
            e->Delete();
            return FALSE;
        }
        pszBody = DupText(CString(m_Coder.GetResult(), m_Coder.GetResultLength()), nBodySize);
        return TRUE;
    }
    if (m_bQuotedPrintable)
        sText = QuotedPrintableEncode(sText);
    // Has to follow the quoted-printable step. That step leaves dots as they are, and its soft
    // breaks can put one at the start of a line where there was none before.
    if (bDoSingleDotFix)
        FixLeadingDots(sText);
    pszBody = DupText(sText, nBodySize);
    return TRUE;
}

// Closes the list of this part's children: the two hyphens after the part's own boundary mark it
// as the last delimiter. It therefore belongs after the last child.
BOOL CZANSMTPBodyPart::GetFooterText(LPSTR& pszFooter, int& nFooterSize)
{
    CString sFooter;
    sFooter.Format("\r\n--%s--", m_sBoundary.GetString());
    pszFooter = DupText(sFooter, nFooterSize);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CZANSMTPMessage

CZANSMTPMessage::CZANSMTPMessage()
    : m_sXMailer("CZANSMTPConnection v1.0"), m_nPriority(PRIORITY_NONE), m_bReturnFullMessage(FALSE), m_nDSNFlags(-1),
      m_bMime(FALSE), m_pfnClock(NULL)
{}

CZANSMTPMessage::~CZANSMTPMessage()
{
    // The message owns the address copies made in AddRecipient. The loop relies on the recipient
    // types being consecutive values that GetRecipientList all knows, as the list is used without
    // a NULL check.
    for (int nType = RECIPIENT_TO; nType <= RECIPIENT_BCC; nType++) {
        CPtrArray* pList = GetRecipientList(nType);
        for (INT_PTR i = 0; i < pList->GetSize(); i++)
            delete static_cast<CZANSMTPAddress*>((*pList)[i]);
        pList->RemoveAll();
    }
}

// Maps a type to its list in one place. The const_cast lets const getters and the modifying
// methods share it; an unknown type gives NULL, which the callers that take a type from outside
// test for.
CPtrArray* CZANSMTPMessage::GetRecipientList(int nType) const
{
    switch (nType) {
        case RECIPIENT_TO: return const_cast<CPtrArray*>(&m_ToRecipients);
        case RECIPIENT_CC: return const_cast<CPtrArray*>(&m_CCRecipients);
        case RECIPIENT_BCC: return const_cast<CPtrArray*>(&m_BCCRecipients);
        default: return NULL;
    }
}

// Stores a copy and returns its index within that list, or -1 for an unknown type. Duplicates are
// not filtered out.
int CZANSMTPMessage::AddRecipient(const CZANSMTPAddress& recipient, int nType)
{
    CPtrArray* pList = GetRecipientList(nType);
    if (pList == NULL)
        return -1;
    return static_cast<int>(pList->Add(new CZANSMTPAddress(recipient)));
}

int CZANSMTPMessage::GetRecipientCount(int nType) const
{
    CPtrArray* pList = GetRecipientList(nType);
    return pList != NULL ? static_cast<int>(pList->GetSize()) : 0;
}

// The address remains the message's property; callers must not delete it.
CZANSMTPAddress* CZANSMTPMessage::GetRecipient(int nIndex, int nType) const
{
    CPtrArray* pList = GetRecipientList(nType);
    if (pList == NULL || nIndex < 0 || nIndex >= pList->GetSize())
        return NULL;
    return static_cast<CZANSMTPAddress*>((*pList)[nIndex]);
}

void CZANSMTPMessage::MakeRootMultipart()
{
    // This order is required, because SetText sets the type back to text/plain. The root's former
    // text is overwritten by the preamble, which mail programs that know MIME do not display, so a
    // caller that still needs the text has to save it first.
    m_RootPart.SetText(kPreamble);
    m_RootPart.SetContentType(kMultipartMixed);
}

void CZANSMTPMessage::SetMime(BOOL bMime)
{
    // Compares truth values, so any nonzero argument equals TRUE, and a repeated call leaves the
    // existing parts alone.
    if ((m_bMime != FALSE) == (bMime != FALSE))
        return;
    // Must be set before AddTextBody is called below; with the flag still off, that method would
    // write the text into the root instead of adding a child.
    m_bMime = bMime;
    m_RootPart.RemoveAllChildren();
    if (bMime) {
        // Saved now because MakeRootMultipart replaces the root's text. The old plain text then
        // becomes the text/plain child.
        CString sOldText = m_RootPart.GetText();
        MakeRootMultipart();
        if (!sOldText.IsEmpty())
            AddTextBody(sOldText);
    }
}

void CZANSMTPMessage::AddTextBody(LPCTSTR lpszText)
{
    if (!m_bMime) {
        m_RootPart.SetText(lpszText);
        return;
    }
    // A message keeps one plain text body, so a second call replaces the text of the first.
    CZANSMTPBodyPart* pPart = m_RootPart.FindChildByType(kTextPlain);
    if (pPart != NULL) {
        pPart->SetText(lpszText);
        return;
    }
    MakeRootMultipart();
    CZANSMTPBodyPart part;
    // The charset is copied at this moment; a later change of the root's charset does not reach
    // parts that already exist.
    part.SetCharset(m_RootPart.GetCharset());
    part.SetText(lpszText);
    m_RootPart.AppendChild(part);
}

void CZANSMTPMessage::AddHtmlBody(LPCTSTR lpszHtml, LPCTSTR lpszContentBase)
{
    // As with plain text, a second call replaces the text of the existing HTML part.
    CZANSMTPBodyPart* pPart = m_RootPart.FindChildByType(kTextHtml);
    if (pPart != NULL) {
        pPart->SetText(lpszHtml);
        // SetText has just made the part text/plain. Without this line it would be sent as plain
        // text, and the next search for an HTML part would miss it.
        pPart->SetContentType(kTextHtml);
        return;
    }
    MakeRootMultipart();
    CZANSMTPBodyPart part;
    part.SetCharset(m_RootPart.GetCharset());
    part.SetText(lpszHtml);
    part.SetContentType(kTextHtml);
    part.SetContentBase(lpszContentBase);
    m_RootPart.AppendChild(part);
}

int CZANSMTPMessage::AddBodyPart(const CZANSMTPBodyPart& bodyPart)
{
    // Does nothing if MIME is already on. Otherwise an existing plain text is first moved into a
    // child, so it takes index 0 and the new part gets index 1.
    SetMime(TRUE);
    return m_RootPart.AppendChild(bodyPart);
}

CString CZANSMTPMessage::GetDateText() const
{
    // Fixed English names, because the date format of mail headers requires them whatever the
    // user's locale is.
    static const char* const s_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const s_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SYSTEMTIME st;
    memset(&st, 0, sizeof(st));
    LONG nBias = 0;
    (m_pfnClock != NULL ? m_pfnClock : SystemClock)(st, nBias);
    // The sign is turned round, as the header gives local time minus UTC. A bias of -330 is
    // written as +0530, and one of 300 as -0500.
    LONG nAbs = nBias < 0 ? -nBias : nBias;
    CString sDate;
    // The modulo and the month check keep the table lookups in range even if a replacement clock
    // fills in odd values.
    sDate.Format("%s, %02u %s %04u %02u:%02u:%02u %c%02ld%02ld", s_days[st.wDayOfWeek % 7], st.wDay,
                 s_months[(st.wMonth >= 1 && st.wMonth <= 12) ? st.wMonth - 1 : 0], st.wYear, st.wHour, st.wMinute,
                 st.wSecond, nBias <= 0 ? '+' : '-', nAbs / 60, nAbs % 60);
    return sDate;
}

BOOL CZANSMTPMessage::HasLineBreakInHeaderFields() const
{
    // Bcc addresses and the envelope ID are checked as well, although GetHeaderText does not write
    // them. GetHeaderText makes no such check itself, so this test belongs before it.
    if (AddressHasLineBreak(m_From) || AddressHasLineBreak(m_ReplyTo) || ZANHasLineBreak(m_sSubject)
        || ZANHasLineBreak(m_sXMailer) || ZANHasLineBreak(m_sEnvelopeID) || ListHasLineBreak(m_ToRecipients)
        || ListHasLineBreak(m_CCRecipients) || ListHasLineBreak(m_BCCRecipients))
        return TRUE;
    for (INT_PTR i = 0; i < m_CustomHeaders.GetSize(); i++)
        if (ZANHasLineBreak(m_CustomHeaders[i]))
            return TRUE;
    return m_RootPart.HasLineBreakInHeaderFields();
}

// Returns the header lines without the empty line that separates them from the body. Bcc
// recipients are left out on purpose of the format: naming them here would show them to everyone
// who gets the mail.
CString CZANSMTPMessage::GetHeaderText()
{
    // The root's charset serves for the names and the subject alike, so it should be set before
    // the header is built.
    const CString sCharset = m_RootPart.GetCharset();
    CString sHeader;

    sHeader += "From: " + m_From.ToHeaderText(TRUE, sCharset) + "\r\n";

    sHeader += "To: ";
    for (INT_PTR i = 0; i < m_ToRecipients.GetSize(); i++) {
        if (i > 0)
            sHeader += ",";
        sHeader += static_cast<CZANSMTPAddress*>(m_ToRecipients[i])->ToHeaderText(TRUE, sCharset);
    }
    sHeader += "\r\n";

    if (m_CCRecipients.GetSize() > 0) {
        sHeader += "Cc: ";
        for (INT_PTR i = 0; i < m_CCRecipients.GetSize(); i++) {
            if (i > 0)
                sHeader += ",";
            sHeader += static_cast<CZANSMTPAddress*>(m_CCRecipients[i])->ToHeaderText(TRUE, sCharset);
        }
        sHeader += "\r\n";
    }

    sHeader += "Subject: " + EncodeHeaderText(m_sSubject, sCharset) + "\r\n";

    // An empty mailer name drops the line altogether.
    if (!m_sXMailer.IsEmpty())
        sHeader += "X-Mailer: " + m_sXMailer + "\r\n";

    // A root with child parts is a multipart body, whatever the mode.
    if (m_RootPart.GetChildCount() > 0)
        sHeader.AppendFormat("MIME-Version: 1.0\r\nContent-Type: %s; boundary=\"%s\"\r\n",
                             m_RootPart.GetContentType().GetString(), m_RootPart.GetBoundary().GetString());
    else if (m_bMime)
        sHeader.AppendFormat("MIME-Version: 1.0\r\nContent-Type: %s\r\n", m_RootPart.GetContentType().GetString());
    else
        sHeader.AppendFormat("Content-Type: %s;\r\n\tcharset=%s\r\n", m_RootPart.GetContentType().GetString(),
                             sCharset.GetString());

    // The address decides; a reply-to entry that has only a friendly name is not written.
    if (!m_ReplyTo.m_sEmailAddress.IsEmpty())
        sHeader += "Reply-To: " + m_ReplyTo.ToHeaderText(TRUE, sCharset) + "\r\n";

    sHeader += "Date: " + GetDateText() + "\r\n";

    // The X-Priority scale runs from 1, the most urgent, to 5. PRIORITY_NONE reaches the default
    // branch and writes no line.
    switch (m_nPriority) {
        case PRIORITY_LOW: sHeader += "X-Priority: 5\r\n"; break;
        case PRIORITY_NORMAL: sHeader += "X-Priority: 3\r\n"; break;
        case PRIORITY_HIGH: sHeader += "X-Priority: 1\r\n"; break;
        default: break;
    }

    // Custom entries are written as they are, so each must be a complete "Name: value" line,
    // already encoded and without its line end.
    for (INT_PTR i = 0; i < m_CustomHeaders.GetSize(); i++)
        sHeader += m_CustomHeaders[i] + "\r\n";
    return sHeader;
}
