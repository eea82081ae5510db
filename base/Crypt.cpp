#include "base/Crypt.h"
#include "base/HexZiffern.h"

#include <afxwin.h>
#include <wincrypt.h>

const char CCrypt::kDefaultPassPhrase[] = "{7A94C06E-58F2-47b1-B3D8-61E2C94A5F07}";
const char CCrypt::kPassPhraseSection[] = "Options";
const char CCrypt::kPassPhraseEntry[] = "EMailNotification_PassPhrase";

CString CCrypt::GetConfiguredPassPhrase()
{
    CWinApp* pApp = AfxGetApp();
    CString s = pApp != NULL ? pApp->GetProfileString(kPassPhraseSection, kPassPhraseEntry, kDefaultPassPhrase)
                             : CString(kDefaultPassPhrase);
    return s.IsEmpty() ? CString(kDefaultPassPhrase) : s;
}

namespace {

const char kStoragePrefix[] = "RC4:";
const char kHexDigits[] = "0123456789ABCDEF";

} // namespace

CCrypt::CCrypt(LPCTSTR lpszPassPhrase)
{
    SetPassPhrase(lpszPassPhrase);
}

CCrypt::~CCrypt()
{}

void CCrypt::SetPassPhrase(LPCTSTR lpszPassPhrase)
{
    m_sPassPhrase =
        (lpszPassPhrase != NULL && *lpszPassPhrase != '\0') ? CString(lpszPassPhrase) : GetConfiguredPassPhrase();
}

CString CCrypt::Crypt(const CString& sText) const
{
    const int nLength = sText.GetLength();
    if (nLength == 0)
        return CString();

    HCRYPTPROV hProv = 0;
    HCRYPTHASH hHash = 0;
    HCRYPTKEY hKey = 0;
    BYTE* pBuffer = new BYTE[nLength];
    memcpy(pBuffer, sText.GetString(), nLength);
    DWORD dwLength = static_cast<DWORD>(nLength);
    // No key container is needed: the key is derived, never stored.
    BOOL bOK = CryptAcquireContextA(&hProv, NULL, MS_STRONG_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)
               && CryptCreateHash(hProv, CALG_MD5, 0, 0, &hHash)
               && CryptHashData(hHash, reinterpret_cast<const BYTE*>(m_sPassPhrase.GetString()),
                                static_cast<DWORD>(m_sPassPhrase.GetLength()), 0)
               && CryptDeriveKey(hProv, CALG_RC4, hHash, CRYPT_EXPORTABLE, &hKey)
               && CryptEncrypt(hKey, 0, TRUE, 0, pBuffer, &dwLength, dwLength)
               && dwLength == static_cast<DWORD>(nLength);

    CString sResult;
    if (bOK)
        sResult = CString(reinterpret_cast<LPCSTR>(pBuffer), nLength);
    SecureZeroMemory(pBuffer, nLength);
    delete[] pBuffer;
    if (hKey != 0)
        CryptDestroyKey(hKey);
    if (hHash != 0)
        CryptDestroyHash(hHash);
    if (hProv != 0)
        CryptReleaseContext(hProv, 0);
    return sResult;
}

CString CCrypt::EncryptForStorage(const CString& sClear) const
{
    CString sCipher = Crypt(sClear);
    if (sCipher.GetLength() != sClear.GetLength())
        return CString();
    CString sStored(kStoragePrefix);
    for (int i = 0; i < sCipher.GetLength(); i++) {
        unsigned char c = static_cast<unsigned char>(sCipher.GetString()[i]);
        sStored += kHexDigits[c >> 4];
        sStored += kHexDigits[c & 0x0F];
    }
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
        CString sCipher;
        for (int i = 0; i < nDigits; i += 2) {
            const int nByte = HexPaar(sStored.GetString() + nPrefix + i);
            if (nByte < 0)
                return FALSE;
            sCipher += static_cast<char>(nByte);
        }
        if (sCipher.IsEmpty())
            return TRUE;
        sClear = Crypt(sCipher);
        return sClear.GetLength() == sCipher.GetLength();
    }

    // Older form: the cipher of the text and its terminating zero, stored as
    // a zero-terminated text. The stored zero decrypts to the text's end.
    if (sStored.IsEmpty())
        return TRUE;
    CString sPlain = Crypt(sStored + CString('\0'));
    if (sPlain.IsEmpty())
        return FALSE;
    sClear = CString(sPlain.GetString()); // up to the first zero
    SecureZeroMemory(sPlain.GetBuffer(), sPlain.GetLength());
    sPlain.ReleaseBuffer(0);
    return TRUE;
}
