/*
 * Turns failures of the mail code into an MFC exception that carries a 32-bit status and the
 * server's last reply. The throw helpers build the status, and GetErrorMessage takes it apart
 * again to choose between a string resource and the system's message table. The exceptions are
 * created with new, so the handler that ends one has to call its Delete.
 */
#include <winsock2.h>

#include "mail/SMTPException.h"

IMPLEMENT_DYNAMIC(CZANSMTPException, CException)

namespace {

void CopyCut(const CString& sText, LPTSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0)
        return;
    // One place is kept for the terminator: a text of 10 characters in a buffer of 5 is cut to 4.
    UINT nCopy = std::min<UINT>(static_cast<UINT>(sText.GetLength()), nMaxError - 1);
    memcpy(lpszError, sText.GetString(), nCopy);
    lpszError[nCopy] = '\0';
}

} // namespace

BOOL ZANGetSystemErrorText(DWORD dwError, LPTSTR lpszError, UINT nMaxError)
{
    LPSTR pszBuffer = NULL;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // pszBuffer, hence the cast; LocalFree must release it.
    DWORD dwLen = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwError,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), reinterpret_cast<LPSTR>(&pszBuffer), 0, NULL);
    if (dwLen == 0 || pszBuffer == NULL) {
        if (pszBuffer != NULL)
            LocalFree(pszBuffer);
        CopyCut(CString(), lpszError, nMaxError);
        return FALSE;
    }
    CString sText(pszBuffer, static_cast<int>(dwLen));
    LocalFree(pszBuffer);
    CopyCut(sText, lpszError, nMaxError);
    return TRUE;
}

CZANSMTPException::CZANSMTPException(HRESULT hr, const CString& sLastResponse)
    : m_hr(hr), m_sLastResponse(sLastResponse)
{}

CZANSMTPException::CZANSMTPException(DWORD dwError, DWORD dwFacility, const CString& sLastResponse)
    : m_hr(MakeStatus(dwError, dwFacility)), m_sLastResponse(sLastResponse)
{}

CZANSMTPException::~CZANSMTPException()
{}

BOOL CZANSMTPException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // Status 0x8004032C, for example, splits into facility 4 and code 812, which is then loaded as
    // a string resource.
    DWORD dwStatus = static_cast<DWORD>(m_hr);
    DWORD dwFacility = (dwStatus >> 16) & 0x1FFF;
    UINT nCode = dwStatus & 0xFFFF;
    if (dwFacility == ZANSMTP_FACILITY_ITF) {
        CString sFormat;
        sFormat.LoadString(nCode);
        CString sText;
        if (sFormat.Find("%1") >= 0)
            sText.FormatMessage(sFormat, m_sLastResponse.GetString());
        else
            sText = sFormat;
        CopyCut(sText, lpszError, nMaxError);
        return TRUE;
    }
    return ZANGetSystemErrorText(nCode, lpszError, nMaxError);
}

CString CZANSMTPException::GetErrorText() const
{
    CString sText;
    LPTSTR pszBuffer = sText.GetBuffer(4096);
    pszBuffer[0] = '\0';
    GetErrorMessage(pszBuffer, 4096);
    sText.ReleaseBuffer();
    return sText;
}

void ThrowZANSMTPException(HRESULT hr, const CString& sLastResponse)
{
    throw new CZANSMTPException(hr, sLastResponse);
}

void ThrowZANSMTPException(DWORD dwError, DWORD dwFacility, const CString& sLastResponse)
{
    // The WinSock error has to be read before another socket call can change it.
    if (dwError == 0)
        dwError = static_cast<DWORD>(::WSAGetLastError());
    throw new CZANSMTPException(dwError, dwFacility, sLastResponse);
}
