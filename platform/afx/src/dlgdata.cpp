// Dialog data exchange and validation.
#include <afxwin.h>

#include <float.h>
#include <math.h>

#include <limits>
#include <type_traits>
#include <string>

/////////////////////////////////////////////////////////////////////////////
// Prompts

namespace {

// Pairs a prompt id with the text to fall back on. In these texts %1 and %2 mark the places that
// AfxDDXPrompt fills in, so a text must use them in the order in which the callers pass their
// arguments: the minimum first, then the maximum.
struct FrameworkString
{
    UINT nID;
    LPCTSTR lpszText;
};

// Used when the program's resources lack the string.
const FrameworkString s_defaultStrings[] = {
    {AFX_IDP_PARSE_INT, _T("Please enter an integer.")},
    {AFX_IDP_PARSE_REAL, _T("Please enter a number.")},
    {AFX_IDP_PARSE_INT_RANGE, _T("Please enter an integer between %1 and %2.")},
    {AFX_IDP_PARSE_REAL_RANGE, _T("Please enter a number between %1 and %2.")},
    {AFX_IDP_PARSE_STRING_SIZE, _T("Please enter no more than %1 characters.")},
    {AFX_IDP_PARSE_RADIO_BUTTON, _T("Please select a button.")},
    {AFX_IDP_PARSE_BYTE, _T("Please enter an integer between 0 and 255.")},
    {AFX_IDP_PARSE_UINT, _T("Please enter a positive integer.")},
};

} // namespace

// The resource string wins; the table is searched only when loading fails or gives an empty
// string. An id that is in neither place yields an empty string, not an error, so a new prompt id
// needs an entry in one of them.
CString AFXAPI AfxLoadFrameworkString(UINT nID)
{
    CString str;
    if (str.LoadString(nID) && !str.IsEmpty())
        return str;
    for (const FrameworkString& s : s_defaultStrings) {
        if (s.nID == nID)
            return CString(s.lpszText);
    }
    return str;
}

// Builds the message in one pass over the format and shows it. With "between %1 and %2" and the
// arguments "1" and "10" the result is "between 1 and 10". It returns normally once the box is
// closed, so a caller that rejects a value must still call CDataExchange::Fail.
void AFXAPI AfxDDXPrompt(UINT nIDPrompt, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString strFormat = AfxLoadFrameworkString(nIDPrompt);
    // %1 and %2 are replaced by hand: the texts come from resources and must
    // not be able to make the formatter read arguments that are not there.
    CString strText;
    for (int i = 0; i < strFormat.GetLength(); i++) {
        TCHAR ch = strFormat[i];
        // Only %1 and %2 count as placeholders. Any other percent sign, such as in "%3" or at the
        // end of the text, is copied as it stands. The length test comes first so that the
        // character after the last one is not read.
        if (ch == '%' && i + 1 < strFormat.GetLength() && (strFormat[i + 1] == '1' || strFormat[i + 1] == '2')) {
            LPCTSTR lpszArg = strFormat[i + 1] == '1' ? lpsz1 : lpsz2;
            // A placeholder without an argument vanishes from the message. An inserted argument is
            // not scanned again, because the loop walks strFormat and not strText; a "%2" inside
            // an argument stays as it is.
            if (lpszArg != nullptr)
                strText += lpszArg;
            // Steps over the digit; the loop's own increment steps over the percent sign.
            i++;
        } else {
            strText += ch;
        }
    }
    // Through the application (CWinApp::DoMessageBox), with the prompt as help id.
    AfxMessageBox((LPCTSTR)strText, MB_OK | MB_ICONEXCLAMATION, nIDPrompt);
}

// Sets the text only if it seems to differ from what the control shows, since setting the text of
// an edit control resets its caret and selection. A text of more than 255 characters does not fit
// szOld with its terminator and is set without a comparison.
void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew)
{
    int nNewLen = lstrlen(lpszNew);
    TCHAR szOld[256];
    // Short texts are compared first, so an unchanged text is not set again.
    if (nNewLen > (int)(sizeof(szOld) / sizeof(TCHAR) - 1)
        || ::GetWindowText(hWndCtrl, szOld, sizeof(szOld) / sizeof(TCHAR)) != nNewLen || lstrcmp(szOld, lpszNew) != 0) {
        ::SetWindowText(hWndCtrl, lpszNew);
    }
}

/////////////////////////////////////////////////////////////////////////////
// CDataExchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr), m_bEditLastControl(FALSE)
{}

// Finds the control and remembers it as the last one, which is where Fail puts the focus and where
// DDV_MaxChars and DDV_MinMaxSlider send their limits. A DDV call must therefore directly follow
// the DDX call for the same control. A missing control throws before the remembered state changes.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == nullptr) {
        TRACE("Dialog data exchange: control %d does not exist.\n", nIDC);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWndCtrl;
    // Cleared for each control, so that a button or list following an edit control is not sent
    // edit messages.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Ends the exchange by an exception in both directions, so no statement after a call to it runs.
// The parsing routines rely on this: without the throw they would go on to store a value that was
// not parsed. The prompt is shown before this call.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        TRACE("Dialog data exchange failed while filling the controls.\n");
    else if (m_hWndLastControl != nullptr) {
        // The user corrects the value where it was entered.
        ::SetFocus(m_hWndLastControl);
        // Selecting the whole text (0 to -1) lets the next keystroke replace the rejected entry.
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

/////////////////////////////////////////////////////////////////////////////
// Parsing

namespace {

// Returns the complete window text, whatever its length. The buffer has room for nLen characters
// plus the terminator, hence nLen + 1 in the call.
CString GetText(HWND hWnd)
{
    CString str;
    int nLen = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, str.GetBufferSetLength(nLen), nLen + 1);
    // The reported length may be larger than the text that is actually copied, so the string's
    // length is taken again from the terminator.
    str.ReleaseBuffer();
    return str;
}

bool IsBlank(TCHAR ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Optional blanks, an optional sign, at least one decimal digit, optional
// blanks; nothing else. The magnitude must fit in 64 bits.
bool ParseInteger(LPCTSTR psz, bool& bNegative, unsigned long long& magnitude)
{
    while (IsBlank(*psz))
        psz++;
    bNegative = false;
    if (*psz == '-' || *psz == '+')
        bNegative = *psz++ == '-';
    // At least one digit is required here, so an empty text, blanks alone, a lone sign and "- 5"
    // are all refused.
    if (*psz < '0' || *psz > '9')
        return false;
    magnitude = 0;
    while (*psz >= '0' && *psz <= '9') {
        unsigned digit = (unsigned)(*psz++ - '0');
        // Tests before multiplying, because an unsigned overflow would wrap silently. The largest
        // 64-bit value is 18446744073709551615: after 1844674407370955161 a further 5 gives the
        // limit 1844674407370955161 and passes, while a 6 gives the limit 1844674407370955160 and
        // fails.
        if (magnitude > (ULLONG_MAX - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    while (IsBlank(*psz))
        psz++;
    // Anything left after the trailing blanks makes the text invalid, so "12a", "1 2" and "1.5"
    // are refused rather than cut short.
    return *psz == 0;
}

// Applies the range of T to the parsed sign and magnitude. value is written only on success.
template <class T>
bool ParseSigned(LPCTSTR psz, T& value)
{
    bool bNegative;
    unsigned long long magnitude;
    if (!ParseInteger(psz, bNegative, magnitude))
        return false;
    using L = std::numeric_limits<T>;
    if (bNegative) {
        // The negative range reaches one further than the positive one: for a short, 32768 is
        // accepted with a minus sign and refused without it.
        if (magnitude > (unsigned long long)L::max() + 1)
            return false;
        // The magnitude is lowered by one before it is negated, since the smallest 64-bit value
        // has no positive counterpart. For -32768 this computes -(32767) - 1. Zero is taken apart
        // so that magnitude - 1 does not wrap.
        value = magnitude == 0 ? 0 : (T)(-(long long)(magnitude - 1) - 1);
    } else {
        if (magnitude > (unsigned long long)L::max())
            return false;
        value = (T)magnitude;
    }
    return true;
}

template <class T>
bool ParseUnsigned(LPCTSTR psz, T& value)
{
    bool bNegative;
    unsigned long long magnitude;
    if (!ParseInteger(psz, bNegative, magnitude))
        return false;
    // "-0" is accepted as 0; any other negative number is refused. For a BYTE the upper limit is
    // 255, so "256" fails here although it parsed.
    if ((bNegative && magnitude != 0) || magnitude > (unsigned long long)std::numeric_limits<T>::max())
        return false;
    value = (T)magnitude;
    return true;
}

// Filters the characters, lets strtod convert, then checks that strtod used up the text. value is
// written only on success.
bool ParseReal(LPCTSTR psz, double& value)
{
    while (IsBlank(*psz))
        psz++;
    // Decimal notation only: no hexadecimal, infinity or NaN.
    for (LPCTSTR p = psz; *p; p++) {
        // Blanks pass this filter because they may follow the number. One in the middle, as in "1
        // 2", is caught later: strtod stops after the 1, and the 2 is left over.
        if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E' || IsBlank(*p)))
            return false;
    }
    if (*psz == 0)
        return false;
    char* pEnd = nullptr;
    double d = strtod(psz, &pEnd);
    // strtod leaves pEnd at the start when it finds no number, as for "." or "e5", which the
    // character filter lets through.
    if (pEnd == psz)
        return false;
    while (IsBlank(*pEnd))
        pEnd++;
    // A number too large for a double, such as "1e400", comes back from strtod as infinity and is
    // refused here.
    if (*pEnd != 0 || !isfinite(d))
        return false;
    value = d;
    return true;
}

// Gives up to nDigits significant digits without trailing zeros, switching to an exponent for very
// large or small values. With six digits 0.5 becomes "0.5" and 1234567 becomes "1.23457e+06", so
// digits beyond nDigits are rounded away.
CString FormatReal(double value, int nDigits)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "%.*g", nDigits, value);
    return CString(sz);
}

// A BYTE is promoted to int by std::to_string, so 65 gives "65" and not the letter A.
template <class T>
CString FormatInteger(T value)
{
    return CString(std::to_string(value).c_str());
}

// Shared by all the integer DDX_Text overloads; T selects the parser and the accepted range, and
// the caller supplies the matching prompt.
template <class T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, UINT nIDPrompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Parsed into a local, so the caller's variable keeps its old value when the entry is
        // refused. It holds nothing usable until bParsed is true.
        T newValue;
        bool bParsed;
        if constexpr (std::is_signed_v<T>)
            bParsed = ParseSigned(GetText(hWndCtrl), newValue);
        else
            bParsed = ParseUnsigned(GetText(hWndCtrl), newValue);
        if (!bParsed) {
            AfxDDXPrompt(nIDPrompt);
            pDX->Fail();
        }
        value = newValue;
    } else {
        AfxSetWindowText(hWndCtrl, FormatInteger(value));
    }
}

template <class T>
void TextReal(CDataExchange* pDX, int nIDC, T& value, int nDigits)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double d;
        // The second test matters when T is float: "1e39" is a valid double but lies beyond the
        // largest float, and it gets the same prompt as a text that is no number.
        if (!ParseReal(GetText(hWndCtrl), d) || fabs(d) > (double)std::numeric_limits<T>::max()) {
            AfxDDXPrompt(AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
        value = (T)d;
    } else {
        AfxSetWindowText(hWndCtrl, FormatReal((double)value, nDigits));
    }
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// DDX_Text

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_BYTE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value)
{
    TextInteger(pDX, nIDC, value, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetText(hWndCtrl);
    else
        AfxSetWindowText(hWndCtrl, value);
}

// nMaxLen is the size of the buffer in characters including the terminator, so a buffer of 10
// holds at most 9. A longer text is cut off when saving, without a prompt.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    ASSERT(nMaxLen > 0);
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nLen = ::GetWindowText(hWndCtrl, value, nMaxLen);
        // Terminates the buffer explicitly, with the index held to at most nMaxLen - 1. If no text
        // was copied, nLen is 0 and the buffer becomes an empty string.
        value[nLen < nMaxLen ? nLen : nMaxLen - 1] = 0;
    } else {
        ::SendMessage(hWndCtrl, EM_LIMITTEXT, nMaxLen - 1, 0);
        AfxSetWindowText(hWndCtrl, value);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // The number of digits a float carries reliably. With more of them a member set to 0.1f would
    // show up as something like 0.100000001.
    TextReal(pDX, nIDC, value, FLT_DIG);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    TextReal(pDX, nIDC, value, DBL_DIG);
}

/////////////////////////////////////////////////////////////////////////////
// Buttons

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0);
    } else {
        // Only 0 (unchecked), 1 (checked) and 2 (indeterminate) are check states. Any other value
        // is replaced by 0 in the caller's variable too, not just in the control.
        if (value < 0 || value > 2) {
            TRACE("DDX_Check: value %d is not a check state; cleared.\n", value);
            value = 0;
        }
        ::SendMessage(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

// Exchanges the zero-based position of the checked button within its group. nIDC must name the
// first button, the one with WS_GROUP. When saving, -1 means that no button is checked; when
// filling, -1 matches no position and so clears them all.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    ASSERT(::GetWindowLongPtr(hWndCtrl, GWL_STYLE) & WS_GROUP);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group: from the first button to the next control with WS_GROUP.
    int iButton = 0;
    // The WS_GROUP test stands at the end because the first button carries that style itself;
    // tested at the top, it would end the loop at once.
    do {
        // Controls that are not radio buttons may stand between the buttons. They are passed over
        // without being counted, so in "button, label, button" the second button has index 1.
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessage(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != nullptr && !(::GetWindowLongPtr(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

/////////////////////////////////////////////////////////////////////////////
// Combo and list boxes

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // The index is -1 when nothing is selected, since CB_ERR is -1, and filling with -1 clears the
    // selection.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

namespace {

// Reads the edit part if there is one and it is not empty, otherwise the selected entry. With
// neither a text nor a selection the result is an empty string.
CString ComboText(HWND hWndCtrl)
{
    // The edit part holds the text; a drop-down list has only its selection.
    if ((::GetWindowLongPtr(hWndCtrl, GWL_STYLE) & 0x0003) != CBS_DROPDOWNLIST) {
        if (::GetWindowTextLength(hWndCtrl) > 0)
            return GetText(hWndCtrl);
    }
    CString str;
    int nIndex = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
    if (nIndex != CB_ERR) {
        int nLen = (int)::SendMessage(hWndCtrl, CB_GETLBTEXTLEN, (WPARAM)nIndex, 0);
        // Leaves out empty entries and also CB_ERR, which is negative and must not reach
        // GetBufferSetLength.
        if (nLen > 0) {
            ::SendMessage(hWndCtrl, CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)str.GetBufferSetLength(nLen));
            str.ReleaseBuffer();
        }
    }
    return str;
}

// Selects the entry matching value. The start index of -1 makes the search cover the whole list
// from its first entry, and neither kind of search distinguishes upper and lower case.
void ComboSelect(HWND hWndCtrl, const CString& value, bool bExact)
{
    int nIndex;
    if (bExact) {
        // This message only finds the entry, so the selection is a separate step.
        nIndex = (int)::SendMessage(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        if (nIndex != CB_ERR)
            ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)nIndex, 0);
    } else {
        // Finds and selects in one step, and is content with an entry that begins with value: "Re"
        // selects "Red".
        nIndex = (int)::SendMessage(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    }
    if (nIndex == CB_ERR) {
        // Not in the list: the edit part shows the text.
        if ((::GetWindowLongPtr(hWndCtrl, GWL_STYLE) & 0x0003) != CBS_DROPDOWNLIST)
            AfxSetWindowText(hWndCtrl, value);
        else
            ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)-1, 0);
    }
}

// Without a selection, or with an empty entry selected, the result is an empty string, so the
// caller cannot tell the two apart.
CString ListText(HWND hWndCtrl)
{
    CString str;
    int nIndex = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
    if (nIndex != LB_ERR) {
        int nLen = (int)::SendMessage(hWndCtrl, LB_GETTEXTLEN, (WPARAM)nIndex, 0);
        if (nLen > 0) {
            ::SendMessage(hWndCtrl, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)str.GetBufferSetLength(nLen));
            str.ReleaseBuffer();
        }
    }
    return str;
}

// Like ComboSelect, but a list box has no edit part to show an unknown text, so a value that is
// not found leaves nothing selected. Without that step the earlier selection would remain and be
// read back on saving.
void ListSelect(HWND hWndCtrl, const CString& value, bool bExact)
{
    if (bExact) {
        int nIndex = (int)::SendMessage(hWndCtrl, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)(nIndex == LB_ERR ? -1 : nIndex), 0);
    } else {
        int nIndex = (int)::SendMessage(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        if (nIndex == LB_ERR)
            ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

// bExact matters only when filling the control; saving returns the text as it is.
void ComboString(CDataExchange* pDX, int nIDC, CString& value, bool bExact)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ComboText(hWndCtrl);
    else
        ComboSelect(hWndCtrl, value, bExact);
}

void ListString(CDataExchange* pDX, int nIDC, CString& value, bool bExact)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ListText(hWndCtrl);
    else
        ListSelect(hWndCtrl, value, bExact);
}

} // namespace

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, false);
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, true);
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // As with combo boxes, -1 stands for no selection in both directions.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, false);
}

void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, true);
}

/////////////////////////////////////////////////////////////////////////////
// Scroll bars, sliders, control objects

void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessage(hWndCtrl, TBM_GETPOS, 0, 0);
    else
        ::SendMessage(hWndCtrl, TBM_SETPOS, TRUE, value);
}

// Binds rControl to the dialog's control once; further passes in either direction do nothing. On
// those passes PrepareCtrl is not reached, so the remembered last control is still that of the
// preceding DDX call.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != nullptr)
        return; // attached by an earlier pass
    // The first pass must be one that fills the dialog, so that control objects are attached
    // before anything is saved through them.
    ASSERT(!pDX->m_bSaveAndValidate);
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) {
        TRACE("DDX_Control: control %d could not be subclassed.\n", nIDC);
        AfxThrowNotSupportedException();
    }
}

/////////////////////////////////////////////////////////////////////////////
// Validation

void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    // When saving, a longer text is refused; when filling, the limit is handed to the edit
    // control, so it is normally reached while typing. The control meant is the one the preceding
    // DDX call prepared, and a combo box gets no limit because DDX_CBString does not mark it as an
    // edit control.
    ASSERT(nChars >= 1);
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            AfxDDXPrompt(AFX_IDP_PARSE_STRING_SIZE, FormatInteger(nChars));
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
        // The edit control takes no more than that.
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

namespace {

// A value outside its range: the user is told the range and corrects it.
void OutOfRange(CDataExchange* pDX, UINT nIDPrompt, const CString& strMin, const CString& strMax)
{
    if (!pDX->m_bSaveAndValidate) {
        // Only a note: the members are the program's own.
        TRACE("Dialog data exchange: a value lies outside its range.\n");
        // Returns without throwing, so the dialog can still be shown with the value that lies
        // outside the range.
        return;
    }
    AfxDDXPrompt(nIDPrompt, strMin, strMax);
    pDX->Fail();
}

// Both ends belong to the range: with 1 and 10, the values 1 and 10 pass while 0 and 11 do not.
// The limits are formatted only for a value that fails.
template <class T>
void MinMaxInteger(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    ASSERT(minVal <= maxVal);
    if (value < minVal || value > maxVal)
        OutOfRange(pDX, AFX_IDP_PARSE_INT_RANGE, FormatInteger(minVal), FormatInteger(maxVal));
}

void MinMaxReal(CDataExchange* pDX, double value, double minVal, double maxVal, int nDigits)
{
    ASSERT(minVal <= maxVal);
    // Written as a negated test so that NaN, for which every comparison is false, counts as
    // outside. Testing value < minVal || value > maxVal would let it pass.
    if (!(value >= minVal && value <= maxVal))
        OutOfRange(pDX, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minVal, nDigits), FormatReal(maxVal, nDigits));
}

} // namespace

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    // Bytes are widened to unsigned without loss, so the comparison and the numbers in the prompt
    // are unaffected.
    MinMaxInteger<unsigned>(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    MinMaxInteger<int>(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    MinMaxInteger(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    MinMaxInteger(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    MinMaxInteger(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD const& value, DWORD minVal, DWORD maxVal)
{
    MinMaxInteger(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal)
{
    MinMaxInteger(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxULongLong(CDataExchange* pDX, ULONGLONG value, ULONGLONG minVal, ULONGLONG maxVal)
{
    MinMaxInteger(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    // The floats are widened exactly, so the comparison gives the same result as in float. FLT_DIG
    // keeps the limits in the prompt short: 0.1f reads "0.1".
    MinMaxReal(pDX, value, minVal, maxVal, FLT_DIG);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    MinMaxReal(pDX, value, minVal, maxVal, DBL_DIG);
}

// Must directly follow the DDX call for the slider, because the range goes to the remembered last
// control. Only the second of the two range messages asks for a redraw, so the slider is painted
// once with both ends in place.
void AFXAPI DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (!pDX->m_bSaveAndValidate) {
        // Filling the dialog: the range goes to the slider.
        if (pDX->m_hWndLastControl != nullptr) {
            ::SendMessage(pDX->m_hWndLastControl, TBM_SETRANGEMIN, FALSE, (LPARAM)minVal);
            ::SendMessage(pDX->m_hWndLastControl, TBM_SETRANGEMAX, TRUE, (LPARAM)maxVal);
        }
        return;
    }
    // Reached only when saving, so a value outside the range leads to the prompt and to Fail.
    MinMaxInteger(pDX, value, minVal, maxVal);
}
