// CVersionInfo: the version resource of a file, read once by the constructor.
#pragma once

#include <afx.h>

class CVersionInfo
{
public:
    // Reads the version resource of the file. A missing file, a file without
    // a version resource or one with more than one translation leaves all
    // texts empty and the translation 0.
    explicit CVersionInfo(LPCSTR pszFileName);
    virtual ~CVersionInfo();

    CString m_strComments;
    CString m_strCompanyName;
    CString m_strFileDescription;
    CString m_strFileVersion;
    CString m_strInternalName;
    CString m_strLegalCopyright;
    CString m_strLegalTrademarks;
    CString m_strOriginalFilename;
    CString m_strPrivateBuild;
    CString m_strProductName;
    CString m_strProductVersion;
    CString m_strSpecialBuild;
    // Language identifier in the high word, code page in the low word
    // (0x040704E4: German, code page 1252); 0 when nothing was read.
    DWORD m_dwTranslation;

private:
    void Read(LPCSTR pszFileName);
};
