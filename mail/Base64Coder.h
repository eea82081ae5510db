// Base64 coder (RFC 4648 alphabet) with optional line breaks after 76 characters.
#pragma once

#include <afx.h>

#define ZANBASE64_FLAG_NOPAD 1  // no '=' fill characters after the last group
#define ZANBASE64_FLAG_NOCRLF 2 // no line breaks

class CBase64Coder
{
public:
    CBase64Coder();
    ~CBase64Coder();

    // Raise CZANSMTPException (strings 800 and 801) when the coder fails.
    void Encode(const BYTE* pData, int nLength, DWORD dwFlags = 0);
    void Encode(LPCSTR pszText, DWORD dwFlags = 0);
    void Decode(LPCSTR pData, int nLength);
    void Decode(LPCSTR pszText);

    LPSTR GetResult() const { return m_pszResult; }
    int GetResultLength() const { return m_nResultLength; }

    static int EncodedLength(int nSrcLen, DWORD dwFlags);
    static BOOL EncodeBytes(const BYTE* pbSrcData, int nSrcLen, LPSTR szDest, int* pnDestLen, DWORD dwFlags);
    static BOOL DecodeBytes(LPCSTR szSrc, int nSrcLen, BYTE* pbDest, int* pnDestLen);

private:
    CBase64Coder(const CBase64Coder&) = delete;
    CBase64Coder& operator=(const CBase64Coder&) = delete;
    void Free();

    LPSTR m_pszResult;
    int m_nResultLength;
};
