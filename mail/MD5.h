// MD5 digests and HMAC-MD5 keyed digests through the system's CryptoAPI.
#pragma once

#include <afx.h>
#include <wincrypt.h>

class CMD5Digest
{
public:
    CMD5Digest();

    // 32 hexadecimal digits, two per byte, high nibble first.
    CString ToHexString(BOOL bUpperCase = FALSE) const;

    BYTE* GetData() { return m_byDigest; }
    const BYTE* GetData() const { return m_byDigest; }
    static constexpr int GetSize() { return 16; }

    BYTE m_byDigest[16];
};

class CZANMD5
{
public:
    CZANMD5();
    virtual ~CZANMD5();

    // Creates an MD5 hash object into hHash when it is 0, then hashes the bytes.
    BOOL AddData(const BYTE* pbyData, DWORD dwDataLength, HCRYPTHASH& hHash);
    BOOL ComputeDigest(const BYTE* pbyData, DWORD dwDataLength, CMD5Digest& digest);
    // HMAC-MD5 (RFC 2104, block size 64).
    BOOL ComputeHmac(const BYTE* pbyText, DWORD dwTextLength, const BYTE* pbyKey, DWORD dwKeyLength,
                     CMD5Digest& digest);

protected:
    BOOL FinishDigest(HCRYPTHASH hHash, CMD5Digest& digest);

    HCRYPTPROV m_hProv;

private:
    CZANMD5(const CZANMD5&) = delete;
    CZANMD5& operator=(const CZANMD5&) = delete;
};
