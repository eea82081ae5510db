// CCrypt: the symmetric cipher of the stored e-mail password (RC4 with a key
// derived from the MD5 of a pass phrase, through the system's CryptoAPI).
#pragma once

#include <afx.h>

class CCrypt
{
public:
    // The built-in pass phrase; the program's setting defaults to it.
    static const char kDefaultPassPhrase[];

    // Registry value (section "Options") that holds the pass phrase.
    static const char kPassPhraseSection[];
    static const char kPassPhraseEntry[];
    // The configured pass phrase: the application's setting, else the built-in one.
    static CString GetConfiguredPassPhrase();

    // NULL or an empty text takes the configured pass phrase.
    explicit CCrypt(LPCTSTR lpszPassPhrase = NULL);
    virtual ~CCrypt();

    void SetPassPhrase(LPCTSTR lpszPassPhrase);
    const CString& GetPassPhrase() const { return m_sPassPhrase; }

    // Encrypts or decrypts (the same operation) every byte of the text, zero
    // bytes included; the result has the text's length. Empty when the
    // system's cipher fails.
    CString Crypt(const CString& sText) const;

    // The stored form of a password: "RC4:" and the cipher in hexadecimal
    // digits, so that no zero byte of the cipher cuts the value.
    CString EncryptForStorage(const CString& sClear) const;
    // The clear text of a stored value. Also reads the older form, the raw
    // cipher of the text and its terminating zero (ended by the cipher's first
    // zero byte). FALSE when the value is malformed or the cipher fails.
    BOOL DecryptFromStorage(const CString& sStored, CString& sClear) const;

private:
    CString m_sPassPhrase;
};
