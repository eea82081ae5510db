#include "base/Crypt.h"
#include "base/HexZiffern.h"

#include <afxwin.h>
#include <wincrypt.h>

namespace {

const char kPassPhrase[] = "{7A94C06E-58F2-47b1-B3D8-61E2C94A5F07}";
const DWORD kBufferSize = 1024;
const char kStoragePrefix[] = "RC4:";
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

CString CCrypt::EncryptForStorage(const CString& sClear) const
{
    const int nLength = sClear.GetLength();
    CString sStored(kStoragePrefix);
    if (nLength == 0)
        return sStored;
    BYTE* pCipher = new BYTE[nLength];
    memcpy(pCipher, sClear.GetString(), nLength);
    if (CipherInPlace(pCipher, static_cast<DWORD>(nLength))) {
        for (int i = 0; i < nLength; i++) {
            sStored += kHexDigits[pCipher[i] >> 4];
            sStored += kHexDigits[pCipher[i] & 0x0F];
        }
    } else
        sStored.Empty();
    SecureZeroMemory(pCipher, nLength);
    delete[] pCipher;
    return sStored;
}

BOOL CCrypt::DecryptFromStorage(const CString& sStored, CString& sClear) const
{
    sClear.Empty();
    const int nPrefix = static_cast<int>(sizeof(kStoragePrefix) - 1);
    if (sStored.Left(nPrefix) == kStoragePrefix) {
        const int nDigits = sStored.GetLength() - nPrefix;
        if (nDigits % 2 != 0)
            return FALSE;
        const int nLength = nDigits / 2;
        if (nLength == 0)
            return TRUE;
        BYTE* pData = new BYTE[nLength];
        BOOL bOK = TRUE;
        for (int i = 0; i < nLength && bOK; i++) {
            const int nByte = HexPaar(sStored.GetString() + nPrefix + 2 * i);
            bOK = nByte >= 0;
            pData[i] = static_cast<BYTE>(nByte);
        }
        bOK = bOK && CipherInPlace(pData, static_cast<DWORD>(nLength));
        if (bOK)
            sClear = CString(reinterpret_cast<LPCSTR>(pData), nLength);
        SecureZeroMemory(pData, nLength);
        delete[] pData;
        return bOK;
    }

    // Older form: the result of Crypt, whose last byte is the cipher of the
    // text's terminating zero; Crypt turns it back into the text.
    if (sStored.IsEmpty())
        return TRUE;
    sClear = Crypt(sStored);
    return !sClear.IsEmpty();
}
