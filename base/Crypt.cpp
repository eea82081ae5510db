#include "base/Crypt.h"
#include "base/HexZiffern.h"

#include <afxwin.h>
#include <wincrypt.h>

#include <vector>

namespace {

const char kPassPhrase[] = "{7A94C06E-58F2-47b1-B3D8-61E2C94A5F07}";
const DWORD kBufferSize = 1024;
const char kStoragePrefix[] = "DPAPI:";
const char kRc4Prefix[] = "RC4:";
const char kHexDigits[] = "0123456789ABCDEF";

// RC4 over the bytes in place, keyed from the MD5 of the pass phrase.
BOOL CipherInPlace(BYTE* pData, DWORD dwLength)
{
    HCRYPTPROV hProv = 0;
    HCRYPTHASH hHash = 0;
    HCRYPTKEY hKey = 0;
    DWORD dwDone = dwLength;
    // No key container is needed: the key is derived, never stored (without
    // CRYPT_VERIFYCONTEXT the call fails where the user has no default one).
    BOOL bOK = CryptAcquireContextA(&hProv, NULL, MS_STRONG_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)
               && CryptCreateHash(hProv, CALG_MD5, 0, 0, &hHash)
               && CryptHashData(hHash, reinterpret_cast<const BYTE*>(kPassPhrase), sizeof(kPassPhrase) - 1, 0)
               && CryptDeriveKey(hProv, CALG_RC4, hHash, CRYPT_EXPORTABLE, &hKey)
               && CryptEncrypt(hKey, 0, TRUE, 0, pData, &dwDone, dwLength) && dwDone == dwLength;
    if (hKey != 0)
        CryptDestroyKey(hKey);
    if (hHash != 0)
        CryptDestroyHash(hHash);
    if (hProv != 0)
        CryptReleaseContext(hProv, 0);
    return bOK;
}

// The bytes of hexadecimal digits; FALSE for an odd count or a foreign digit.
BOOL FromHex(LPCSTR pszDigits, int nDigits, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (nDigits % 2 != 0)
        return FALSE;
    for (int i = 0; i < nDigits; i += 2) {
        const int nByte = HexPaar(pszDigits + i);
        if (nByte < 0)
            return FALSE;
        bytes.push_back(static_cast<BYTE>(nByte));
    }
    return TRUE;
}

CString ToHex(const BYTE* pData, DWORD dwLength)
{
    CString s;
    for (DWORD i = 0; i < dwLength; i++) {
        s += kHexDigits[pData[i] >> 4];
        s += kHexDigits[pData[i] & 0x0F];
    }
    return s;
}

} // namespace

CCrypt::~CCrypt()
{}

CString CCrypt::Crypt(const CString& sText) const
{
    BYTE buffer[kBufferSize + 1] = {}; // one zero past the buffer ends the result
    const DWORD dwLength = static_cast<DWORD>(sText.GetLength()) + 1;
    if (dwLength > kBufferSize)
        return CString();
    memcpy(buffer, sText.GetString(), dwLength);
    if (!CipherInPlace(buffer, dwLength))
        SecureZeroMemory(buffer, sizeof(buffer));
    CString sResult(reinterpret_cast<LPCSTR>(buffer));
    SecureZeroMemory(buffer, sizeof(buffer));
    return sResult;
}

// A password is stored protected for the signed-in user by the system (the
// cipher's pass phrase is built into every copy of the program, so a value
// enciphered with it alone is readable by anyone who has the program).
CString CCrypt::EncryptForStorage(const CString& sClear) const
{
    CString sStored(kStoragePrefix);
    if (sClear.IsEmpty())
        return sStored;
    DATA_BLOB in = {static_cast<DWORD>(sClear.GetLength()),
                    reinterpret_cast<BYTE*>(const_cast<LPSTR>(sClear.GetString()))};
    DATA_BLOB out = {};
    if (!CryptProtectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    sStored += ToHex(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return sStored;
}

BOOL CCrypt::DecryptFromStorage(const CString& sStored, CString& sClear) const
{
    sClear.Empty();
    std::vector<BYTE> bytes;
    const int nPrefix = static_cast<int>(sizeof(kStoragePrefix) - 1);
    if (sStored.Left(nPrefix) == kStoragePrefix) {
        if (!FromHex(sStored.GetString() + nPrefix, sStored.GetLength() - nPrefix, bytes))
            return FALSE;
        if (bytes.empty())
            return TRUE;
        DATA_BLOB in = {static_cast<DWORD>(bytes.size()), bytes.data()};
        DATA_BLOB out = {};
        if (!CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return FALSE;
        sClear = CString(reinterpret_cast<LPCSTR>(out.pbData), static_cast<int>(out.cbData));
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
        return TRUE;
    }

    // Earlier forms, read so that a stored password is kept; the next save
    // stores it protected. "RC4:" and the cipher of the text in hexadecimal digits:
    const int nRc4 = static_cast<int>(sizeof(kRc4Prefix) - 1);
    if (sStored.Left(nRc4) == kRc4Prefix) {
        if (!FromHex(sStored.GetString() + nRc4, sStored.GetLength() - nRc4, bytes))
            return FALSE;
        if (bytes.empty())
            return TRUE;
        BOOL bOK = CipherInPlace(bytes.data(), static_cast<DWORD>(bytes.size()));
        if (bOK)
            sClear = CString(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<int>(bytes.size()));
        SecureZeroMemory(bytes.data(), bytes.size());
        return bOK;
    }
    // the result of Crypt, whose last byte is the cipher of the text's
    // terminating zero; Crypt turns it back into the text.
    if (sStored.IsEmpty())
        return TRUE;
    sClear = Crypt(sStored);
    return !sClear.IsEmpty();
}
