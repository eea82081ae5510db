/*
 * Computes MD5 digests and HMAC-MD5 over byte blocks. A hash takes one path: AddData creates the
 * hash object on first use and feeds it, then FinishDigest reads the 16 bytes and destroys the
 * object. The provider handle opened by the constructor is shared by the hashes of one CZANMD5; if
 * it could not be opened it stays 0 and the computing methods return FALSE. When AddData fails, a
 * non-zero hash handle still belongs to the caller.
 */
#include "mail/MD5.h"

CMD5Digest::CMD5Digest()
{
    memset(m_byDigest, 0, sizeof(m_byDigest));
}

CString CMD5Digest::ToHexString(BOOL bUpperCase) const
{
    const char* pszDigits = bUpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char sz[33];
    for (int i = 0; i < 16; i++) {
        // Byte 0xA7 splits into 10 and 7 and gives "a7".
        sz[i * 2] = pszDigits[m_byDigest[i] >> 4];
        sz[i * 2 + 1] = pszDigits[m_byDigest[i] & 0x0F];
    }
    sz[32] = '\0';
    return CString(sz);
}

CZANMD5::CZANMD5() : m_hProv(0)
{
    // Hashing uses no stored keys, so no key container is opened, and no dialog may appear.
    if (!CryptAcquireContext(&m_hProv, NULL, NULL, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        m_hProv = 0;
}

CZANMD5::~CZANMD5()
{
    if (m_hProv != 0)
        CryptReleaseContext(m_hProv, 0);
}

BOOL CZANMD5::AddData(const BYTE* pbyData, DWORD dwDataLength, HCRYPTHASH& hHash)
{
    if (m_hProv == 0)
        return FALSE;
    if (hHash == 0 && !CryptCreateHash(m_hProv, CALG_MD5, 0, 0, &hHash)) {
        hHash = 0;
        return FALSE;
    }
    // The hash object exists by now, so empty input still yields a valid digest and pbyData may be
    // NULL.
    if (dwDataLength == 0)
        return TRUE;
    return CryptHashData(hHash, pbyData, dwDataLength, 0);
}

BOOL CZANMD5::FinishDigest(HCRYPTHASH hHash, CMD5Digest& digest)
{
    DWORD dwSize = sizeof(digest.m_byDigest);
    BOOL bOK = CryptGetHashParam(hHash, HP_HASHVAL, digest.m_byDigest, &dwSize, 0) && dwSize == 16;
    // Destroyed on success and failure alike; the caller must not use the handle again.
    CryptDestroyHash(hHash);
    return bOK;
}

BOOL CZANMD5::ComputeDigest(const BYTE* pbyData, DWORD dwDataLength, CMD5Digest& digest)
{
    HCRYPTHASH hHash = 0;
    if (!AddData(pbyData, dwDataLength, hHash)) {
        if (hHash != 0)
            CryptDestroyHash(hHash);
        return FALSE;
    }
    return FinishDigest(hHash, digest);
}

BOOL CZANMD5::ComputeHmac(const BYTE* pbyText, DWORD dwTextLength, const BYTE* pbyKey, DWORD dwKeyLength,
                          CMD5Digest& digest)
{
    BYTE byKey[64];
    memset(byKey, 0, sizeof(byKey));
    // A key over the 64-byte block is replaced by its 16-byte digest; a shorter one keeps the zero
    // padding.
    if (dwKeyLength > 64) {
        CMD5Digest keyDigest;
        if (!ComputeDigest(pbyKey, dwKeyLength, keyDigest))
            return FALSE;
        memcpy(byKey, keyDigest.m_byDigest, 16);
    } else if (dwKeyLength > 0) {
        memcpy(byKey, pbyKey, dwKeyLength);
    }

    BYTE byInner[64], byOuter[64];
    // Key byte 0x4B becomes 0x7D for the inner pad and 0x17 for the outer one.
    for (int i = 0; i < 64; i++) {
        byInner[i] = static_cast<BYTE>(byKey[i] ^ 0x36);
        byOuter[i] = static_cast<BYTE>(byKey[i] ^ 0x5C);
    }
    SecureZeroMemory(byKey, sizeof(byKey));

    CMD5Digest inner;
    HCRYPTHASH hHash = 0;
    BOOL bOK = AddData(byInner, 64, hHash) && AddData(pbyText, dwTextLength, hHash);
    if (!bOK) {
        if (hHash != 0)
            CryptDestroyHash(hHash);
    } else {
        bOK = FinishDigest(hHash, inner);
        // The handle is already destroyed; 0 makes the next AddData create a fresh object for the
        // outer hash.
        hHash = 0;
        if (bOK) {
            bOK = AddData(byOuter, 64, hHash) && AddData(inner.m_byDigest, 16, hHash);
            if (!bOK) {
                if (hHash != 0)
                    CryptDestroyHash(hHash);
            } else {
                bOK = FinishDigest(hHash, digest);
            }
        }
    }
    SecureZeroMemory(byInner, sizeof(byInner));
    SecureZeroMemory(byOuter, sizeof(byOuter));
    return bOK;
}
