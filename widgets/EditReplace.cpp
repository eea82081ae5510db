/*
 * Edits a number in place as text: the window text is the only store of the value, and the
 * settings decide how it is read and written. Keys, typed characters and clicks share one path:
 * LesePlain strips the separators and maps the selection, the handler changes the plain text, and
 * Zeige groups it again and writes text and selection back. On the way back Gruppieren has
 * Normalisieren drop foreign characters, clamp to the range and cut to the limit. Without a window
 * the setters only keep settings and GetValue gives 0.
 */
#include "widgets/EditReplace.h"

namespace {

const char c_szHex[] = "0123456789abcdefABCDEF";

CString FreitextZeichen()
{
    CString str;
    str += (char)0x0C;
    for (int c = 0x20; c <= 0x7E; c++)
        str += (char)c;
    str += (char)0x91;
    // The counter is an int because a char could never pass 0xFF, and the loop would not end.
    for (int c = 0xA1; c <= 0xFF; c++)
        str += (char)c;
    return str;
}

// Value of a digit text in the radix; a value beyond 32 bits saturates above it.
ULONGLONG Lese(const CString& str, int nRadix)
{
    ULONGLONG v = 0;
    for (int i = 0; i < str.GetLength(); i++) {
        char c = str[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // A digit outside the radix ends the number like any foreign character: "12" in radix 2
        // reads as 1, while "1A" in radix 16 reads as 26.
        if (d >= nRadix)
            break;
        v = v * nRadix + d;
        // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // 64 bits suffice. The result lies above any DWORD, so Normalisieren always clamps it to
        // the maximum.
        if (v > 0xFFFFFFFFull)
            return 0x100000000ull;
    }
    return v;
}

} // namespace

// Which end of the selection Shift+arrow, Home and End move: 1 the right end, -1 the left end, 0
// not yet decided. All controls share it, so the handlers reset it on keys and characters that do
// not extend a selection.
int CEditReplace::s_nRichtung = 0;

int GetDigitCount(DWORD dwValue, int nBase)
{
    // Base 0 would divide by zero and base 1 would never bring the value down to 0.
    if (nBase < 2)
        return 1;
    int n = 0;
    // The body runs before the test, so 0 still counts as one digit; 255 in base 16 goes 255, 15,
    // 0 and gives 2.
    do {
        dwValue /= (DWORD)nBase;
        n++;
    } while (dwValue != 0);
    return n;
}

BEGIN_MESSAGE_MAP(CEditReplace, CEdit)
ON_WM_SETFOCUS()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

CEditReplace::CEditReplace()
    : m_bUnterdruecken(FALSE), m_dwMin(0), m_dwMax(0xFFFFFFFF), m_cFuell('0'), m_nMode(MODE_HEX), m_cTrenner(' '),
      m_nGruppe(2), m_bVonRechts(TRUE), m_strErlaubt(c_szHex), m_bVariabel(FALSE)
{}

CEditReplace::~CEditReplace()
{}

int CEditReplace::Limit() const
{
    // "No limit" is one below the largest int, so that nLimit + 1 for the End key does not
    // overflow.
    if (m_hWnd == NULL)
        return 0x7FFFFFFE;
    int n = (int)GetLimitText();
    return n > 0 ? n : 0x7FFFFFFE;
}

int CEditReplace::GetRadix() const
{
    switch (m_nMode) {
        case MODE_HEX: return 16;
        case MODE_DEZ: return 10;
        case MODE_BIN: return 2;
        default: return 1;
    }
}

void CEditReplace::SetMode(int nFlags, BOOL bVariableLaenge)
{
    m_bVariabel = bVariableLaenge;
    // Flags are tested in the order hex, binary, decimal and the first match wins; with none of
    // them set the control takes free text.
    if (nFlags & MODE_HEX) {
        m_nMode = MODE_HEX;
        m_strErlaubt = c_szHex;
        m_nGruppe = 2;
        m_cFuell = '0';
    } else if (nFlags & MODE_BIN) {
        m_nMode = MODE_BIN;
        m_strErlaubt = "01";
        m_nGruppe = 8;
        m_cFuell = '0';
    } else if (nFlags & MODE_DEZ) {
        m_nMode = MODE_DEZ;
        m_strErlaubt = "0123456789";
        m_nGruppe = 8;
        m_cFuell = '0';
    } else {
        m_nMode = MODE_TEXT;
        m_strErlaubt = FreitextZeichen();
        // No grouping here: the blank is an allowed character and the fill character, and
        // Gruppieren would otherwise strip it as a separator.
        m_nGruppe = 0;
        m_cFuell = ' ';
    }
    m_cTrenner = ' ';
    if (m_hWnd != NULL)
        SetValue(GetValue(), TRUE);
}

void CEditReplace::SetFormat(LPCTSTR pszErlaubt, int nMode, BYTE nGruppe, BOOL bVonRechts, char cTrenner, char cFuell,
                             BOOL bVariableLaenge)
{
    m_strErlaubt = pszErlaubt != NULL ? pszErlaubt : "";
    m_nMode = nMode;
    m_nGruppe = nGruppe;
    m_bVonRechts = bVonRechts;
    m_cTrenner = cTrenner;
    m_cFuell = cFuell;
    m_bVariabel = bVariableLaenge;
    if (m_nGruppe != 0) {
        // The separator must not count as input, because Gruppieren removes every occurrence when
        // it reads the text back. Normalisieren also relies on this to drop old separators before
        // new ones are set.
        int n = m_strErlaubt.Find(cTrenner);
        if (n >= 0)
            m_strErlaubt.Delete(n, 1);
    }
    if (m_hWnd != NULL)
        SetValue(GetValue(), TRUE);
}

CString CEditReplace::FormatWert(DWORD dwValue) const
{
    CString str;
    switch (m_nMode) {
        case MODE_HEX: str.Format("%X", (unsigned)dwValue); break;
        case MODE_BIN:
            // Leading zero bits are skipped, so 5 gives "101" and 0 gives an empty text; at fixed
            // width WertText's padding supplies the zeros.
            for (int i = 31; i >= 0; i--) {
                if (str.IsEmpty() && (dwValue & (1u << i)) == 0)
                    continue;
                str += (dwValue & (1u << i)) ? '1' : '0';
            }
            break;
        default: str.Format("%u", (unsigned)dwValue); break;
    }
    return str;
}

DWORD CEditReplace::WertVon(const CString& strPlain, BOOL bAuffuellen) const
{
    CString str = strPlain;
    switch (m_nMode) {
        case MODE_BIN:
            if (bAuffuellen) {
                // Pads to the full 32 bits and keeps the rightmost ones, so surplus leading digits
                // are dropped instead of saturating in Lese. Hex does the same with 8 digits:
                // "123456789" is read as "23456789".
                while (str.GetLength() < 32)
                    str.Insert(0, m_cFuell);
                str = str.Right(32);
            }
            return (DWORD)Lese(str, 2);
        case MODE_HEX:
            if (bAuffuellen) {
                while (str.GetLength() < 8)
                    str.Insert(0, m_cFuell);
                str = str.Right(8);
            }
            return (DWORD)Lese(str, 16);
        case MODE_DEZ: return (DWORD)Lese(str, 10);
        default: return 0;
    }
}

// Returns TRUE when characters were dropped or cut off, which tells Gruppieren that the caller's
// selection no longer fits the text. Clamping alone does not count, since it pads the bound to the
// old width.
BOOL CEditReplace::Normalisieren(CString& str, const Grenzen& g) const
{
    BOOL bVerworfen = FALSE;
    CString strNeu;
    for (int i = 0; i < str.GetLength(); i++) {
        if (m_strErlaubt.Find(str[i]) >= 0)
            strNeu += str[i];
        else
            bVerworfen = TRUE;
    }
    str = strNeu;
    int nLimit = g.nLimit;
    if (m_nMode != MODE_TEXT) {
        int nRadix = GetRadix();
        // Replaces the text by a bound at the same width: with maximum 0x7F the text "00FF"
        // becomes "007F". A bound with more digits than the text makes it longer.
        auto grenze = [&](DWORD dw) {
            CString strGrenze = FormatWert(dw);
            int nBreite = min(nLimit, str.GetLength());
            while (strGrenze.GetLength() < nBreite)
                strGrenze.Insert(0, '0');
            str = strGrenze;
        };
        if (Lese(str, nRadix) > g.dwMax)
            grenze(g.dwMax);
        // Equality is included so that an empty hex or decimal text, read as 0, turns into "0"
        // when the minimum is 0. As this test comes last, the minimum wins over a smaller maximum.
        if (Lese(str, nRadix) <= g.dwMin)
            grenze(g.dwMin);
    }
    if (str.GetLength() > nLimit) {
        str = str.Left(nLimit);
        bVerworfen = TRUE;
    }
    return bVerworfen;
}

// Converts in both directions and carries the selection along: with bEinfuegen from plain to
// grouped positions, otherwise back. Limits matter only when inserting.
void CEditReplace::Gruppieren(CString& str, int& s, int& e, BOOL bEinfuegen, const Grenzen& g) const
{
    int n = m_nGruppe;
    if (bEinfuegen) {
        if (Normalisieren(str, g)) {
            s = 0;
            e = 1;
        }
        if (n <= 0)
            return;
        // Length minus one keeps a separator from standing before the first group: 8 digits in
        // pairs need 3, not 4.
        int nAnzahl = (str.GetLength() - 1) / n;
        for (int k = 0; k < nAnzahl; k++) {
            // The trailing k allows for separators already inserted. "12345678" in pairs from the
            // right gets them at 6, 4 and 2 and becomes "12 34 56 78"; from the left the positions
            // are 2, 5 and 8.
            int p = m_bVonRechts ? str.GetLength() - n * (k + 1) - k : n * (k + 1) + k;
            str.Insert(p, m_cTrenner);
            // A separator landing exactly at s pushes the selection right, so it covers the digit
            // and not the separator: 2 to 3 in "1234" becomes 3 to 4 in "12 34".
            if (p <= s)
                s++;
            if (p < e)
                e++;
        }
    } else {
        if (n <= 0)
            return;
        // p stays put after a deletion, because the next character has moved into its place.
        for (int p = 0; p < str.GetLength();) {
            if (str[p] == m_cTrenner) {
                str.Delete(p, 1);
                if (p < s)
                    s--;
                if (p < e)
                    e--;
            } else
                p++;
        }
    }
}

void CEditReplace::LesePlain(CString& str, int& s, int& e) const
{
    GetWindowText(str);
    GetSel(s, e);
    Gruppieren(str, s, e, FALSE);
}

void CEditReplace::SetzeFensterText(const CString& str, BOOL bUnterdruecken)
{
    // The edit control sends EN_CHANGE while the text is being set, and OnChange reads the flag
    // then. The old value is restored so that a nested call from a parent's handler leaves the
    // outer one intact.
    BOOL bAlt = m_bUnterdruecken;
    m_bUnterdruecken = bUnterdruecken;
    ::SetWindowText(m_hWnd, str);
    m_bUnterdruecken = bAlt;
}

void CEditReplace::Zeige(CString str, int s, int e, BOOL bUnterdruecken)
{
    int nLimit = Limit();
    if (e - s <= 1) {
        // The one-character caret may stand behind the text only while there is room to append. At
        // limit 8 a full text stops it at 7; a text of 5 characters lets it go to 5.
        s = str.GetLength() < nLimit ? min(s, str.GetLength()) : min(s, nLimit - 1);
        if (s < 0)
            s = 0;
        e = s + 1;
    }
    Gruppieren(str, s, e, TRUE);
    SetzeFensterText(str, bUnterdruecken);
    // Must follow the text, since setting the text resets the selection.
    SetSel(s, e);
}

CString CEditReplace::WertText(DWORD dwValue, const Grenzen& g) const
{
    CString str = FormatWert(dwValue);
    if (!m_bVariabel) {
        int n = g.nLimit;
        // The most digits a DWORD can have in each radix; a larger window limit adds no further
        // padding. Hex 0x1F at limit 4 becomes "001F" and is then grouped to "00 1F".
        int nMax = m_nMode == MODE_HEX ? 8 : m_nMode == MODE_DEZ ? 10 : m_nMode == MODE_BIN ? 32 : n;
        n = min(n, nMax);
        while (str.GetLength() < n)
            str.Insert(0, m_cFuell);
        str = str.Right(n);
    }
    int s = 0, e = 1;
    Gruppieren(str, s, e, TRUE, g);
    return str;
}

void CEditReplace::SetValue(DWORD dwValue, BOOL bNotify)
{
    CString str = WertText(dwValue, FensterGrenzen());
    if (m_hWnd == NULL)
        return;
    SetzeFensterText(str, !bNotify);
    SetSel(0, 1); // (no separator stands first)
}

DWORD CEditReplace::GetValue() const
{
    if (m_hWnd == NULL)
        return 0;
    CString str;
    GetText(str, FALSE);
    return WertVon(str, TRUE);
}

void CEditReplace::SetMin(DWORD dwMin)
{
    // Stored before SetValue, which clamps against the members. The parent is not notified of the
    // correction.
    m_dwMin = dwMin;
    if (m_hWnd != NULL && GetValue() < dwMin)
        SetValue(dwMin, FALSE);
}

void CEditReplace::SetMax(DWORD dwMax)
{
    m_dwMax = dwMax;
    if (m_hWnd != NULL && GetValue() > dwMax)
        SetValue(dwMax, FALSE);
}

void CEditReplace::SetText(LPCTSTR pszText, BOOL bNotify)
{
    CString str = pszText != NULL ? pszText : "";
    int s = 0, e = 0;
    Gruppieren(str, s, e, TRUE);
    if (m_hWnd != NULL)
        SetzeFensterText(str, !bNotify);
}

void CEditReplace::GetText(CString& strText, BOOL bMitTrenner) const
{
    if (m_hWnd == NULL) {
        strText.Empty();
        return;
    }
    GetWindowText(strText);
    Lesart(strText, bMitTrenner);
}

void CEditReplace::Lesart(CString& strText, BOOL bMitTrenner) const
{
    // Separators go first, because the zero removal below stops at the first character that is not
    // '0'. One digit is kept, so "0000" reads as "0".
    if (!bMitTrenner && m_nGruppe > 0)
        strText.Remove(m_cTrenner);
    if (m_nMode == MODE_DEZ) {
        while (strText.GetLength() > 1 && strText[0] == '0')
            strText.Delete(0, 1);
    }
}

CString CEditReplace::FormatText(DWORD dwValue, DWORD dwMin, DWORD dwMax, int nLimit, BOOL bMitTrenner) const
{
    CString str = WertText(dwValue, {nLimit > 0 ? nLimit : 0x7FFFFFFE, dwMin, dwMax});
    Lesart(str, bMitTrenner);
    return str;
}

void CEditReplace::OnSetFocus(CWnd* pOldWnd)
{
    // The base class runs first so that its own handling of the focus cannot override the
    // one-character selection set afterwards.
    CEdit::OnSetFocus(pOldWnd);
    CString str;
    int s, e;
    LesePlain(str, s, e);
    Zeige(str, 0, 1, TRUE);
}

void CEditReplace::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    DWORD dwStyle = GetStyle();
    if (dwStyle & ES_READONLY)
        return;
    char c = (char)nChar;
    char sz[2] = {c, 0};
    // CEdit's handler is not called, so the case styles are applied here, before the check against
    // the allowed characters.
    if (dwStyle & ES_UPPERCASE)
        ::CharUpperBuffA(sz, 1);
    else if (dwStyle & ES_LOWERCASE)
        ::CharLowerBuffA(sz, 1);
    c = sz[0];
    if (c == 0 || m_strErlaubt.Find(c) < 0)
        return;
    CString str;
    int s, e;
    LesePlain(str, s, e);
    int nLen = str.GetLength();
    s = min(s, nLen);
    e = min(max(e, s), nLen);
    int w = e - s;
    int nLimit = Limit();
    // At fixed width a wider selection is filled with the typed character to keep the length: 'A'
    // over 2 to 5 of "12345678" gives "12AAA678". With an empty selection at the end the character
    // is appended.
    if (w < 2 || m_bVariabel)
        str = str.Left(s) + CString(c) + str.Mid(e);
    else
        str = str.Left(s) + CString(c, w) + str.Mid(e);
    if (w > 1)
        s = min(e, nLimit);
    else
        s = min(s + 1, nLimit);
    e = s + 1;
    s_nRichtung = 0;
    Zeige(str, s, e, FALSE);
}

// No key reaches CEdit, so its own deleting and caret movement cannot bypass the grouping. Keys
// that edit notify the parent; mere movement rewrites the text silently.
void CEditReplace::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (GetStyle() & ES_READONLY)
        return;
    BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
    CString str;
    int s, e;
    LesePlain(str, s, e);
    int nLen = str.GetLength();
    int nLimit = Limit();
    BOOL bUnterdruecken = TRUE;
    auto fuellen = [&](int a, int b) {
        for (int i = max(a, 0); i < b && i < str.GetLength(); i++)
            str.SetAt(i, m_cFuell);
    };
    switch (nChar) {
        case VK_BACK:
            bUnterdruecken = FALSE;
            if (m_bVariabel) {
                if (e - s <= 1) {
                    if (s < nLen)
                        str.Delete(s, 1);
                    s = max(s - 1, 0);
                } else
                    str.Delete(s, e - s);
                e = s + 1;
            } else {
                if (e - s > 1)
                    fuellen(s, e);
                else {
                    // Backspace clears the character under the caret and then steps left: "1234"
                    // at position 2 becomes "1204" with the caret at 1. At variable length the
                    // character is removed instead, giving "124".
                    fuellen(s, s + 1);
                    s = max(s - 1, 0);
                }
                e = s + 1;
            }
            s_nRichtung = 0;
            break;
        case VK_DELETE:
            if (bShift)
                return;
            bUnterdruecken = FALSE;
            if (m_bVariabel) {
                str.Delete(s, max(e - s, 0));
                e = s + 1;
            } else
                fuellen(s, e);
            s_nRichtung = 0;
            break;
        case VK_HOME:
            if (!bShift) {
                s = 0;
                e = 1;
                s_nRichtung = 0;
            } else if (s_nRichtung == 1) {
                // The selection flips over its anchor, the character at s, which stays selected: 3
                // to 6 becomes 0 to 4, and from now on the left end moves.
                e = s + 1;
                s = 0;
                s_nRichtung = e > 1 ? -1 : 0;
            } else {
                s = 0;
                s_nRichtung = -1;
            }
            break;
        case VK_END:
            if (!bShift) {
                s = nLimit;
                e = nLimit + 1;
                s_nRichtung = 0;
            } else if (s_nRichtung == -1) {
                // Mirror case of Home: the anchor is the last selected character, so 2 to 5 at
                // limit 8 becomes 4 to 8.
                s = e - 1;
                e = nLimit;
                s_nRichtung = s < nLimit - 1 ? 1 : 0;
            } else {
                e = nLimit;
                s_nRichtung = 1;
            }
            break;
        case VK_LEFT:
            if (!bShift) {
                s = max(s - 1, 0);
                e = s + 1;
                s_nRichtung = 0;
            } else if (s_nRichtung == 1) {
                // Shrinks towards the anchor but keeps one character; once only that is left the
                // direction is open again.
                e = max(e - 1, s + 1);
                s_nRichtung = s + 1 < e ? 1 : 0;
            } else {
                s = max(s - 1, 0);
                s_nRichtung = -1;
            }
            break;
        case VK_RIGHT:
            if (!bShift) {
                s = min(s + 1, nLimit);
                e = s + 1;
                s_nRichtung = 0;
            } else if (s_nRichtung == -1) {
                s = min(s + 1, e - 1);
                s_nRichtung = s < e - 1 ? -1 : 0;
            } else {
                e = min(e + 1, nLimit);
                s_nRichtung = 1;
            }
            break;
        default:
            // Pressing Shift itself also lands here, so each new Shift press starts a fresh
            // extension.
            s_nRichtung = 0;
            e = max(e, s + 1);
            break;
    }
    Zeige(str, s, e, bUnterdruecken);
}

void CEditReplace::OnLButtonUp(UINT nFlags, CPoint point)
{
    CString str;
    int s, e;
    LesePlain(str, s, e);
    // A plain click leaves an empty selection, which is widened to one character; a dragged wider
    // one stays as it is.
    if (e - s <= 1)
        Zeige(str, s, s + 1, TRUE);
    CEdit::OnLButtonUp(nFlags, point);
}

void CEditReplace::OnContextMenu(CWnd* /*pWnd*/, CPoint /*point*/)
{}

BOOL CEditReplace::OnChange()
{
    // TRUE ends the reflected notification here; FALSE lets it go on to the parent.
    return m_bUnterdruecken;
}
