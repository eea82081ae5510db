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

    // The stored form of a password: "DPAPI:" and, in hexadecimal digits, the
    // text protected by the system for the signed-in user. Empty on failure.
    CString EncryptForStorage(const CString& sClear) const;
    // The clear text of a stored value. Also reads the earlier forms: "RC4:"
    // and the cipher in hexadecimal digits, and the result of Crypt. FALSE
    // when the value is malformed or cannot be deciphered.
    BOOL DecryptFromStorage(const CString& sStored, CString& sClear) const;
};
