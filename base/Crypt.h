// CCrypt: the symmetric cipher of the stored e-mail password (RC4 with a key
// derived from the MD5 of the program's pass phrase, through the system's
// CryptoAPI).
#pragma once

#include <afx.h>

class CCrypt
{
public:
    virtual ~CCrypt();

    // Encrypts or decrypts (the same operation) the text and its terminating
    // zero in a buffer of 1024 bytes; the result is the buffer up to its first
    // zero byte. Empty when the text does not fit or the system's cipher fails.
    CString Crypt(const CString& sText) const;

    // The stored form of a password: "RC4:" and the cipher of the text in
    // hexadecimal digits, so that no zero byte of the cipher cuts the value.
    CString EncryptForStorage(const CString& sClear) const;
    // The clear text of a stored value. Also reads the older form, the
    // result of Crypt. FALSE when the value is malformed or the cipher fails.
    BOOL DecryptFromStorage(const CString& sStored, CString& sClear) const;
};
