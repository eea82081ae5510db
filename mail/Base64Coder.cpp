/*
 * Turns bytes into Base64 text and back, either through static routines that fill a caller's
 * buffer or through an object that owns its result. The object's Encode and Decode drop the
 * previous result, allocate a worst-case buffer, let the static routine fill it and then add a
 * terminating zero. A pointer from GetResult therefore lasts only until the next call or the
 * destructor, and must not be passed back in as input. The static routines return FALSE on bad
 * arguments, which the object's methods turn into an exception.
 */
#include "mail/Base64Coder.h"
#include "mail/SMTPException.h"

namespace {

const char s_szAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its 6-bit value, or to -1 for anything outside the alphabet, including '='.
int DecodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Exact size of the encoder's output.
int ExactEncodedLength(int nSrcLen, DWORD dwFlags)
{
    int nGroups = nSrcLen / 3;
    int nChars = nGroups * 4;
    if (!(dwFlags & ZANBASE64_FLAG_NOCRLF)) {
        // every full line ends with CR LF; the last line's CR LF is taken back
        nChars += (nChars / 76) * 2;
    }
    int nRest = nSrcLen % 3;
    // Without padding, one left-over byte takes 2 characters and two take 3; with it, either fills
    // a group of 4.
    if (nRest != 0)
        nChars += (dwFlags & ZANBASE64_FLAG_NOPAD) ? nRest + 1 : 4;
    return nChars;
}

} // namespace

CBase64Coder::CBase64Coder() : m_pszResult(NULL), m_nResultLength(0)
{}

CBase64Coder::~CBase64Coder()
{
    Free();
}

void CBase64Coder::Free()
{
    // Resetting the pointer keeps the destructor from deleting the buffer twice if the next
    // allocation throws.
    delete[] m_pszResult;
    m_pszResult = NULL;
    m_nResultLength = 0;
}

// Gives an upper bound without the terminating zero, including the final CR LF that EncodeBytes
// writes and takes back. For 58 bytes and no flags: 77 + 1 = 78, rounded up to 80, plus 4 for line
// ends makes 84, while 82 remain in the result.
int CBase64Coder::EncodedLength(int nSrcLen, DWORD dwFlags)
{
    int b = nSrcLen * 4 / 3;
    if (!(dwFlags & ZANBASE64_FLAG_NOPAD))
        b += nSrcLen % 3;
    int r = b % 76;
    if (r != 0 && r % 4 != 0)
        b = b - (r % 4) + 4;
    if (!(dwFlags & ZANBASE64_FLAG_NOCRLF))
        b += (b / 76) * 2 + 2;
    return b;
}

// The capacity of szDest is not checked, and no terminating zero is written.
BOOL CBase64Coder::EncodeBytes(const BYTE* pbSrcData, int nSrcLen, LPSTR szDest, int* pnDestLen, DWORD dwFlags)
{
    if ((pbSrcData == NULL && nSrcLen > 0) || szDest == NULL || pnDestLen == NULL || nSrcLen < 0)
        return FALSE;

    const BOOL bBreaks = !(dwFlags & ZANBASE64_FLAG_NOCRLF);
    int nWritten = 0;
    int nGroupChars = (nSrcLen / 3) * 4;
    int nLines = nGroupChars / 76;
    const BYTE* p = pbSrcData;
    // A full line is 19 groups, 57 bytes in and 76 characters out. The extra last pass writes the
    // remaining groups, possibly none, so 57 bytes still end with a CR LF: 78 characters.
    for (int nLine = 0; nLine <= nLines; nLine++) {
        int nGroups = (nLine < nLines) ? 19 : (nGroupChars % 76) / 4;
        for (int g = 0; g < nGroups; g++) {
            DWORD dw = (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
            p += 3;
            szDest[nWritten++] = s_szAlphabet[(dw >> 18) & 0x3F];
            szDest[nWritten++] = s_szAlphabet[(dw >> 12) & 0x3F];
            szDest[nWritten++] = s_szAlphabet[(dw >> 6) & 0x3F];
            szDest[nWritten++] = s_szAlphabet[dw & 0x3F];
        }
        if (bBreaks) {
            szDest[nWritten++] = '\r';
            szDest[nWritten++] = '\n';
        }
    }
    if (bBreaks)
        nWritten -= 2; // the last CR LF is taken back

    int nRest = nSrcLen % 3;
    if (nRest != 0) {
        // The missing bytes count as zero bits: a lone 'M' (77) gives the values 19 and 16, so
        // "TQ==".
        DWORD dw = static_cast<DWORD>(p[0]) << 16;
        if (nRest == 2)
            dw |= static_cast<DWORD>(p[1]) << 8;
        szDest[nWritten++] = s_szAlphabet[(dw >> 18) & 0x3F];
        szDest[nWritten++] = s_szAlphabet[(dw >> 12) & 0x3F];
        if (nRest == 2)
            szDest[nWritten++] = s_szAlphabet[(dw >> 6) & 0x3F];
        if (!(dwFlags & ZANBASE64_FLAG_NOPAD)) {
            szDest[nWritten++] = '=';
            if (nRest == 1)
                szDest[nWritten++] = '=';
        }
    }
    *pnDestLen = nWritten;
    return TRUE;
}

BOOL CBase64Coder::DecodeBytes(LPCSTR szSrc, int nSrcLen, BYTE* pbDest, int* pnDestLen)
{
    if ((szSrc == NULL && nSrcLen > 0) || pbDest == NULL || pnDestLen == NULL || nSrcLen < 0)
        return FALSE;
    int nOut = 0;
    DWORD dwBits = 0;
    int nChars = 0;
    for (int i = 0; i < nSrcLen; i++) {
        int v = DecodeChar(static_cast<unsigned char>(szSrc[i]));
        // Line breaks, padding and foreign characters are skipped, not treated as errors or as the
        // end.
        if (v < 0)
            continue;
        dwBits = (dwBits << 6) | static_cast<DWORD>(v);
        if (++nChars == 4) {
            pbDest[nOut++] = static_cast<BYTE>(dwBits >> 16);
            pbDest[nOut++] = static_cast<BYTE>(dwBits >> 8);
            pbDest[nOut++] = static_cast<BYTE>(dwBits);
            dwBits = 0;
            nChars = 0;
        }
    }
    // An incomplete group is shifted up to 24 bits so its bytes sit where a full group has them. A
    // single left-over character holds only 6 bits and is dropped.
    if (nChars == 3) {
        dwBits <<= 6;
        pbDest[nOut++] = static_cast<BYTE>(dwBits >> 16);
        pbDest[nOut++] = static_cast<BYTE>(dwBits >> 8);
    } else if (nChars == 2) {
        dwBits <<= 12;
        pbDest[nOut++] = static_cast<BYTE>(dwBits >> 16);
    }
    *pnDestLen = nOut;
    return TRUE;
}

void CBase64Coder::Encode(const BYTE* pData, int nLength, DWORD dwFlags)
{
    Free();
    int nSize = std::max(EncodedLength(nLength, dwFlags), ExactEncodedLength(nLength, dwFlags)) + 1;
    m_pszResult = new char[nSize];
    int nOut = 0;
    if (!EncodeBytes(pData, nLength, m_pszResult, &nOut, dwFlags))
        ThrowZANSMTPException(IDS_ZANSMTP_FAIL_BASE64_ENCODE, ZANSMTP_FACILITY_ITF);
    m_nResultLength = nOut;
    m_pszResult[nOut] = '\0';
}

void CBase64Coder::Encode(LPCSTR pszText, DWORD dwFlags)
{
    Encode(reinterpret_cast<const BYTE*>(pszText), pszText != NULL ? static_cast<int>(strlen(pszText)) : 0, dwFlags);
}

void CBase64Coder::Decode(LPCSTR pData, int nLength)
{
    Free();
    // Decoding never yields more bytes than characters, so only the terminating zero needs extra
    // room. A negative length still allocates, and DecodeBytes then rejects it.
    m_pszResult = new char[std::max(nLength, 0) + 1];
    int nOut = 0;
    if (!DecodeBytes(pData, nLength, reinterpret_cast<BYTE*>(m_pszResult), &nOut))
        ThrowZANSMTPException(IDS_ZANSMTP_FAIL_BASE64_DECODE, ZANSMTP_FACILITY_ITF);
    // Decoded data may contain zero bytes, so the length, not the terminator, marks its end.
    m_nResultLength = nOut;
    m_pszResult[nOut] = '\0';
}

void CBase64Coder::Decode(LPCSTR pszText)
{
    Decode(pszText, pszText != NULL ? static_cast<int>(strlen(pszText)) : 0);
}
