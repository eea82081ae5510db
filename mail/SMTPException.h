// Error type of the mail subsystem: a status laid out like a COM status and
// the server's last reply.
#pragma once

#include <afx.h>

// Facilities of the status.
#define ZANSMTP_FACILITY_ITF 4   // code is a string resource id of the mail subsystem
#define ZANSMTP_FACILITY_WIN32 7 // code is a WinSock or system error number

// String resources of the mail subsystem (texts in resources/common/mail.rc2).
#define IDS_ZANSMTP_FAIL_BASE64_ENCODE 800
#define IDS_ZANSMTP_FAIL_BASE64_DECODE 801
#define IDS_ZANSMTP_FAIL_BODYPART_HEADER 802
#define IDS_ZANSMTP_FAIL_BODYPART_BODY 803
#define IDS_ZANSMTP_FAIL_BODYPART_FOOTER 804
#define IDS_ZANSMTP_UNEXPECTED_LOGIN 805
#define IDS_ZANSMTP_UNEXPECTED_EHLO 806
#define IDS_ZANSMTP_UNEXPECTED_HELO 807
#define IDS_ZANSMTP_UNEXPECTED_QUIT 808
#define IDS_ZANSMTP_UNEXPECTED_MAIL_FROM 809
#define IDS_ZANSMTP_UNEXPECTED_DATA 810
#define IDS_ZANSMTP_UNEXPECTED_END_OF_MSG 811
#define IDS_ZANSMTP_FILE_TOO_LARGE 812
#define IDS_ZANSMTP_FILE_EMPTY 813
#define IDS_ZANSMTP_UNEXPECTED_RCPT_TO 814
#define IDS_ZANSMTP_AUTH_LOGIN 815
#define IDS_ZANSMTP_AUTH_LOGIN_USER_REQ 816
#define IDS_ZANSMTP_AUTH_LOGIN_USER_RESP 817
#define IDS_ZANSMTP_AUTH_LOGIN_PASS_REQ 818
#define IDS_ZANSMTP_AUTH_LOGIN_PASS_RESP 819
#define IDS_ZANSMTP_AUTH_PLAIN 820
#define IDS_ZANSMTP_AUTH_PLAIN_USER_REQ 821
#define IDS_ZANSMTP_AUTH_PLAIN_USER_RESP 822
#define IDS_ZANSMTP_AUTH_PLAIN_PASS_REQ 823
#define IDS_ZANSMTP_AUTH_PLAIN_PASS_RESP 824
#define IDS_ZANSMTP_CRAM_MD5 825
#define IDS_ZANSMTP_CRAM_MD5_DIGEST 826

class CZANSMTPException : public CException
{
    DECLARE_DYNAMIC(CZANSMTPException)
public:
    CZANSMTPException(HRESULT hr, const CString& sLastResponse = CString());
    CZANSMTPException(DWORD dwError, DWORD dwFacility, const CString& sLastResponse = CString());
    virtual ~CZANSMTPException();

    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
    CString GetErrorText() const;

    static HRESULT MakeStatus(DWORD dwCode, DWORD dwFacility)
    {
        return static_cast<HRESULT>(0x80000000UL | ((dwFacility & 0x1FFF) << 16) | (dwCode & 0xFFFF));
    }

    HRESULT m_hr;
    CString m_sLastResponse;
};

[[noreturn]] void ThrowZANSMTPException(HRESULT hr, const CString& sLastResponse = CString());
// A code of 0 is replaced by the current WinSock error.
[[noreturn]] void ThrowZANSMTPException(DWORD dwError, DWORD dwFacility, const CString& sLastResponse = CString());

// The system's message for an error number; FALSE and an empty text when there is none.
BOOL ZANGetSystemErrorText(DWORD dwError, LPTSTR lpszError, UINT nMaxError);
