/*
 * Loads a file's whole version block into a temporary buffer, takes its single language and code
 * page pair, and uses that pair as the key under which the texts are looked up. The constructor
 * does all the work; any failed step returns early and leaves the remaining members at their empty
 * defaults.
 */
#include "base/VersionInfo.h"

#include <winver.h>

#include <vector>

CVersionInfo::CVersionInfo(LPCSTR pszFileName) : m_dwTranslation(0)
{
    if (pszFileName != NULL && *pszFileName != 0)
        Read(pszFileName);
}

CVersionInfo::~CVersionInfo()
{}

void CVersionInfo::Read(LPCSTR pszFileName)
{
    DWORD dwHandle = 0;
    DWORD dwSize = ::GetFileVersionInfoSizeA(pszFileName, &dwHandle);
    if (dwSize == 0)
        return;
    // The pointers that VerQueryValue returns point into this buffer, so it has to live until the
    // last text is copied into its CString.
    std::vector<BYTE> buffer(dwSize, 0);
    if (!::GetFileVersionInfoA(pszFileName, 0, dwSize, buffer.data()))
        return;

    LPVOID pValue = NULL;
    UINT nValueLen = 0;
    // One translation is two WORDs, 4 bytes; two translations would give 8 and end the reading
    // here.
    if (!::VerQueryValueA(buffer.data(), "\\VarFileInfo\\Translation", &pValue, &nValueLen) || pValue == NULL
        || nValueLen != 4)
        return;
    const WORD* pTranslation = static_cast<const WORD*>(pValue);
    const WORD wLanguage = pTranslation[0];
    const WORD wCodePage = pTranslation[1];
    // The first WORD, the language, moves up: 0x0407 and 0x04E4 give 0x040704E4, and the key below
    // becomes "040704E4".
    m_dwTranslation = (static_cast<DWORD>(wLanguage) << 16) | wCodePage;

    char szKey[16];
    _snprintf(szKey, sizeof(szKey), "%04X%04X", wLanguage, wCodePage);
    // _snprintf writes no terminating zero when the output fills the buffer.
    szKey[sizeof(szKey) - 1] = 0;

    // Pairs each lookup path with the member it fills, so a further text needs one more row and
    // its member.
    static const struct
    {
        LPCSTR pszFormat;
        CString CVersionInfo::*pMember;
    } s_keys[] = {
        {"\\StringFileInfo\\%s\\Comments", &CVersionInfo::m_strComments},
        {"\\StringFileInfo\\%s\\CompanyName", &CVersionInfo::m_strCompanyName},
        {"\\StringFileInfo\\%s\\FileDescription", &CVersionInfo::m_strFileDescription},
        {"\\StringFileInfo\\%s\\FileVersion", &CVersionInfo::m_strFileVersion},
        {"\\StringFileInfo\\%s\\InternalName", &CVersionInfo::m_strInternalName},
        {"\\StringFileInfo\\%s\\LegalCopyright", &CVersionInfo::m_strLegalCopyright},
        {"\\StringFileInfo\\%s\\LegalTrademarks", &CVersionInfo::m_strLegalTrademarks},
        {"\\StringFileInfo\\%s\\OriginalFilename", &CVersionInfo::m_strOriginalFilename},
        {"\\StringFileInfo\\%s\\PrivateBuild", &CVersionInfo::m_strPrivateBuild},
        {"\\StringFileInfo\\%s\\ProductName", &CVersionInfo::m_strProductName},
        {"\\StringFileInfo\\%s\\ProductVersion", &CVersionInfo::m_strProductVersion},
        {"\\StringFileInfo\\%s\\SpecialBuild", &CVersionInfo::m_strSpecialBuild},
    };
    for (const auto& key : s_keys) {
        char szSubBlock[128];
        _snprintf(szSubBlock, sizeof(szSubBlock), key.pszFormat, szKey);
        szSubBlock[sizeof(szSubBlock) - 1] = 0;
        LPVOID pText = NULL;
        UINT nTextLen = 0;
        // A text that the resource lacks leaves its member empty and does not stop the others.
        if (::VerQueryValueA(buffer.data(), szSubBlock, &pText, &nTextLen) && pText != NULL && nTextLen > 0)
            this->*key.pMember = static_cast<LPCSTR>(pText);
    }
}
