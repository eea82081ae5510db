// Mail message text: addresses, MIME body parts, the message header and the
// text encoders (quoted-printable, encoded header words, UTF-8).
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include "mail/Base64Coder.h"

#include <string>

// Source of the UUID texts of boundaries and envelope ids: 36 characters,
// lower-case hexadecimal with hyphens. NULL restores the system's UuidCreate.
typedef CString (*ZANUUIDPROC)();
void ZANSetUuidSource(ZANUUIDPROC pfnSource);
CString ZANCreateUuidText();

// Source of the Date field: local time and the zone's bias in minutes
// (UTC = local time + bias, as the system reports it).
typedef void (*ZANCLOCKPROC)(SYSTEMTIME& stLocal, LONG& nBiasMinutes);

// TRUE when the text holds a CR or LF (which would start a new header line or command).
BOOL ZANHasLineBreak(LPCTSTR lpszText);

CString QuotedPrintableEncode(const CString& sText);
CString EncodeHeaderWord(const CString& sBytes, LPCTSTR lpszCharset);
CString EncodeHeaderText(const CString& sText, LPCTSTR lpszCharset);
CString AnsiToUtf8(const CString& sText);
void FixLeadingDots(CString& sText);
void FixLeadingDots(std::string& sText);

class CZANSMTPAddress
{
public:
    CZANSMTPAddress();
    CZANSMTPAddress(const CZANSMTPAddress& address);
    explicit CZANSMTPAddress(LPCTSTR lpszAddress);
    CZANSMTPAddress(LPCTSTR lpszFriendly, LPCTSTR lpszAddress);
    CZANSMTPAddress& operator=(const CZANSMTPAddress& address);
    ~CZANSMTPAddress();

    CString ToHeaderText(BOOL bEncode, LPCTSTR lpszCharset) const;

    CString m_sFriendlyName;
    CString m_sEmailAddress;
};

class CZANSMTPBodyPart
{
public:
    CZANSMTPBodyPart();
    CZANSMTPBodyPart(const CZANSMTPBodyPart& bodyPart);
    CZANSMTPBodyPart& operator=(const CZANSMTPBodyPart& bodyPart);
    virtual ~CZANSMTPBodyPart();

    BOOL SetFilename(LPCTSTR lpszFilename);
    CString GetFilename() const { return m_sFilename; }
    void SetText(LPCTSTR lpszText);
    CString GetText() const { return m_sText; }
    void SetTitle(LPCTSTR lpszTitle) { m_sTitle = lpszTitle; }
    CString GetTitle() const { return m_sTitle; }
    void SetContentType(LPCTSTR lpszContentType) { m_sContentType = lpszContentType; }
    CString GetContentType() const { return m_sContentType; }
    void SetCharset(LPCTSTR lpszCharset) { m_sCharset = lpszCharset; }
    CString GetCharset() const { return m_sCharset; }
    void SetContentBase(LPCTSTR lpszContentBase) { m_sContentBase = lpszContentBase; }
    CString GetContentBase() const { return m_sContentBase; }
    void SetContentID(LPCTSTR lpszContentID);
    CString GetContentID() const { return m_sContentID; }
    void SetContentLocation(LPCTSTR lpszContentLocation) { m_sContentLocation = lpszContentLocation; }
    CString GetContentLocation() const { return m_sContentLocation; }
    CString GetBoundary() const { return m_sBoundary; }
    void SetQuotedPrintable(BOOL bQuotedPrintable) { m_bQuotedPrintable = bQuotedPrintable; }
    BOOL GetQuotedPrintable() const { return m_bQuotedPrintable; }
    void SetBase64(BOOL bBase64) { m_bBase64 = bBase64; }
    BOOL GetBase64() const { return m_bBase64; }
    void SetMaxAttachmentSize(DWORD dwSize) { m_dwMaxAttachmentSize = dwSize; }
    DWORD GetMaxAttachmentSize() const { return m_dwMaxAttachmentSize; }

    int AppendChild(const CZANSMTPBodyPart& bodyPart);
    void RemoveChild(int nIndex);
    int GetChildCount() const { return static_cast<int>(m_ChildBodyParts.GetSize()); }
    CZANSMTPBodyPart* GetChild(int nIndex) const;
    CZANSMTPBodyPart* GetParentBodyPart() const { return m_pParentBodyPart; }
    CZANSMTPBodyPart* FindChildByType(LPCTSTR lpszContentType) const;

    // New texts allocated with new[] that the caller frees with delete[];
    // FALSE when the text cannot be built (an unreadable or too large attachment).
    BOOL GetHeaderText(LPSTR& pszHeader, int& nHeaderSize);
    BOOL GetBodyText(BOOL bDoSingleDotFix, LPSTR& pszBody, int& nBodySize);
    BOOL GetFooterText(LPSTR& pszFooter, int& nFooterSize);

    // TRUE when a header value of this part or of a child holds a CR or LF.
    BOOL HasLineBreakInHeaderFields() const;

protected:
    void RemoveAllChildren();
    void CopyFrom(const CZANSMTPBodyPart& bodyPart);
    CString ConvertText() const;

    CString m_sFilename;
    CString m_sTitle;
    CString m_sContentType;
    CString m_sCharset;
    CString m_sContentBase;
    CString m_sContentID;
    CString m_sContentLocation;
    CString m_sText;
    CBase64Coder m_Coder;
    CPtrArray m_ChildBodyParts;
    CZANSMTPBodyPart* m_pParentBodyPart;
    CString m_sBoundary;
    BOOL m_bQuotedPrintable;
    BOOL m_bBase64;
    DWORD m_dwMaxAttachmentSize;

    friend class CZANSMTPMessage;
};

class CZANSMTPMessage
{
public:
    enum RECIPIENT_TYPE
    {
        RECIPIENT_TO = 0,
        RECIPIENT_CC = 1,
        RECIPIENT_BCC = 2
    };
    enum PRIORITY
    {
        PRIORITY_NONE = 0,
        PRIORITY_LOW = 1,
        PRIORITY_NORMAL = 2,
        PRIORITY_HIGH = 3
    };

    CZANSMTPMessage();
    virtual ~CZANSMTPMessage();

    int AddRecipient(const CZANSMTPAddress& recipient, int nType = RECIPIENT_TO);
    int GetRecipientCount(int nType = RECIPIENT_TO) const;
    CZANSMTPAddress* GetRecipient(int nIndex, int nType = RECIPIENT_TO) const;

    void SetMime(BOOL bMime);
    BOOL GetMime() const { return m_bMime; }
    void AddTextBody(LPCTSTR lpszText);
    void AddHtmlBody(LPCTSTR lpszHtml, LPCTSTR lpszContentBase = NULL);
    int AddBodyPart(const CZANSMTPBodyPart& bodyPart);
    CString GetRootText() const { return m_RootPart.GetText(); }

    virtual CString GetHeaderText();

    // The Date field's source; NULL takes the system's clock and zone.
    void SetClock(ZANCLOCKPROC pfnClock) { m_pfnClock = pfnClock; }
    CString GetDateText() const;

    // TRUE when the subject, an address, the mailer, an extra header line or a
    // part's header value holds a CR or LF: such a message is not sent.
    BOOL HasLineBreakInHeaderFields() const;

    CZANSMTPAddress m_From;
    CString m_sSubject;
    CString m_sXMailer;
    CZANSMTPAddress m_ReplyTo;
    CZANSMTPBodyPart m_RootPart;
    int m_nPriority;
    BOOL m_bReturnFullMessage;
    int m_nDSNFlags;
    CString m_sEnvelopeID;
    CPtrArray m_ToRecipients;
    CPtrArray m_CCRecipients;
    CPtrArray m_BCCRecipients;
    CStringArray m_CustomHeaders;

protected:
    CPtrArray* GetRecipientList(int nType) const;
    void MakeRootMultipart();

    BOOL m_bMime;
    ZANCLOCKPROC m_pfnClock;

private:
    CZANSMTPMessage(const CZANSMTPMessage&) = delete;
    CZANSMTPMessage& operator=(const CZANSMTPMessage&) = delete;
};
