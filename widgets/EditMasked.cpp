/*
 * An edit control that accepts text only as a mask allows. The list m_Maske holds one entry for
 * each character shown, either an input position or a fixed character, and is the master copy; the
 * window text is rebuilt from it. WindowProc catches typing, keys, clipboard and WM_SETTEXT,
 * changes the list, mostly by collecting the input and letting Verteile spread it over the
 * positions again, and then calls Zeige to show the result and set the caret. With an empty list
 * the control behaves as a plain edit.
 */
#include "widgets/EditMasked.h"
#include "widgets/WidgetMessages.h"

IMPLEMENT_DYNAMIC(CMaskData, CObject)
IMPLEMENT_DYNAMIC(CEditMasked, CEdit)

BOOL CMaskData::Passt(char c) const
{
    // char can be signed, so bytes above 0x7F are tested through the unsigned copy.
    BYTE b = (BYTE)c;
    switch (m_nTyp) {
        case TYP_ZIFFER: return c >= '0' && c <= '9';
        case TYP_ALNUM: return ::IsCharAlphaNumericA(c) || ::IsDBCSLeadByte(b);
        case TYP_HEX: return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        case TYP_BUCHSTABE:
        case TYP_GROSS:
        case TYP_KLEIN: return ::IsCharAlphaA(c) || ::IsDBCSLeadByte(b);
        case TYP_DRUCKBAR: return b >= 0x20 && b <= 0x7E;
        default: return FALSE;
    }
}

// Expects a character that Passt has accepted: at a '>' position 'a' passes the test and is stored
// as 'A'.
char CMaskData::Wandle(char c) const
{
    char sz[2] = {c, 0};
    if (m_nTyp == TYP_GROSS)
        ::CharUpperBuffA(sz, 1);
    else if (m_nTyp == TYP_KLEIN)
        ::CharLowerBuffA(sz, 1);
    return sz[0];
}

BEGIN_MESSAGE_MAP(CEditMasked, CEdit)
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocusReflect)
END_MESSAGE_MAP()

CEditMasked::CEditMasked(LPCTSTR pszMaske)
    : m_Maske(10), m_bEinfuegen(TRUE), m_cPrompt(' '), m_nEigeneAenderung(0), m_bAenderungMelden(TRUE)
{
    // These stay in force where the locale supplies no separator. The order must match aTyp and
    // the indexes used in SetMask.
    m_acTrenner[0] = '.';
    m_acTrenner[1] = ',';
    m_acTrenner[2] = ':';
    m_acTrenner[3] = '/';
    const LCTYPE aTyp[4] = {LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_STIME, LOCALE_SDATE};
    for (int i = 0; i < 4; i++) {
        char sz[8] = "";
        // The returned length includes the terminating null, so 1 means an empty separator and 0 a
        // failure. Only the first character is taken because a mask entry holds just one.
        if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, aTyp[i], sz, sizeof(sz)) > 1)
            m_acTrenner[i] = sz[0];
    }
    // Must follow the separators, since SetMask copies them into the entries.
    SetMask(pszMaske);
}

CEditMasked::~CEditMasked()
{
    LoescheMaske();
}

void CEditMasked::LoescheMaske()
{
    while (!m_Maske.IsEmpty())
        delete m_Maske.RemoveHead();
}

BOOL CEditMasked::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CEdit::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // PreSubclassWindow also runs during Create, but before the edit has handled WM_CREATE, so the
    // mask is shown again here. The -1 leaves the caret alone.
    if (!m_Maske.IsEmpty())
        Zeige(-1);
    return TRUE;
}

void CEditMasked::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    if (!m_Maske.IsEmpty())
        Zeige(-1);
}

// Returns NULL outside the mask. IstEingabe and FuegeEin rely on this when they are given the
// position behind the last entry.
CMaskData* CEditMasked::Pos(int n) const
{
    if (n < 0 || n >= m_Maske.GetCount())
        return NULL;
    POSITION pos = m_Maske.FindIndex(n);
    return pos != NULL ? m_Maske.GetAt(pos) : NULL;
}

BOOL CEditMasked::IstEingabe(int n) const
{
    CMaskData* p = Pos(n);
    return p != NULL && p->IsEingabe();
}

// Rebuilds the list from the mask string. Input held under the old mask is not carried over; each
// new input position starts with the prompt. With '.' as the date separator, "##/##" becomes five
// entries: two digits, the fixed '.', two digits.
void CEditMasked::SetMask(LPCTSTR pszMaske)
{
    BOOL bLeer = m_Maske.IsEmpty();
    LoescheMaske();
    if (bLeer && m_hWnd != NULL) {
        ++m_nEigeneAenderung;
        ::SetWindowText(m_hWnd, "");
        --m_nEigeneAenderung;
    }
    LPCTSTR p = pszMaske != NULL ? pszMaske : "";
    for (; *p != 0; p++) {
        CMaskData* pDaten = new CMaskData;
        switch (*p) {
            case '#': pDaten->m_nTyp = CMaskData::TYP_ZIFFER; break;
            case 'A': pDaten->m_nTyp = CMaskData::TYP_ALNUM; break;
            case 'H': pDaten->m_nTyp = CMaskData::TYP_HEX; break;
            case '?': pDaten->m_nTyp = CMaskData::TYP_BUCHSTABE; break;
            case '>': pDaten->m_nTyp = CMaskData::TYP_GROSS; break;
            case '<': pDaten->m_nTyp = CMaskData::TYP_KLEIN; break;
            case '&': pDaten->m_nTyp = CMaskData::TYP_DRUCKBAR; break;
            case '.':
                pDaten->m_nTyp = CMaskData::TYP_DEZIMAL;
                pDaten->m_cZeichen = m_acTrenner[0];
                break;
            case ',':
                pDaten->m_nTyp = CMaskData::TYP_TAUSENDER;
                pDaten->m_cZeichen = m_acTrenner[1];
                break;
            case ':':
                pDaten->m_nTyp = CMaskData::TYP_ZEIT;
                pDaten->m_cZeichen = m_acTrenner[2];
                break;
            case '/':
                pDaten->m_nTyp = CMaskData::TYP_DATUM;
                pDaten->m_cZeichen = m_acTrenner[3];
                break;
            case '\\':
                if (p[1] == 0) {
                    // A trailing backslash escapes nothing and adds no position.
                    delete pDaten;
                    pDaten = NULL;
                    break;
                }
                // Steps onto the escaped character, so "\#" gives one fixed '#' instead of a digit
                // position.
                p++;
                pDaten->m_nTyp = CMaskData::TYP_ESCAPE;
                pDaten->m_cZeichen = *p;
                break;
            default:
                pDaten->m_nTyp = CMaskData::TYP_LITERAL;
                pDaten->m_cZeichen = *p;
                break;
        }
        // The break above only left the switch; this one ends the loop before the deleted entry is
        // used.
        if (pDaten == NULL)
            break;
        if (pDaten->IsEingabe())
            pDaten->m_cZeichen = m_cPrompt;
        m_Maske.AddTail(pDaten);
    }
    // Without positions the shown text is empty, so a mask taken away
    // leaves none of its literals behind.
    if (m_hWnd != NULL)
        Zeige(0);
}

// One character for each entry, so an index in the shown text is also an index in the mask. The
// caret and selection code depends on that.
CString CEditMasked::MaskierterText() const
{
    CString str;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL)
        str += m_Maske.GetNext(pos)->m_cZeichen;
    return str;
}

// Empty positions come back as prompt characters: "##/##" holding only a 1 gives "1" and three
// prompts. FuegeEin needs them to keep gaps in place.
CString CEditMasked::GetInputText() const
{
    if (m_Maske.IsEmpty()) {
        CString str;
        if (m_hWnd != NULL)
            GetWindowText(str);
        return str;
    }
    CString str;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL) {
        CMaskData* p = m_Maske.GetNext(pos);
        if (p->IsEingabe())
            str += p->m_cZeichen;
    }
    return str;
}

CString CEditMasked::GetDisplayText() const
{
    CString str;
    if (m_hWnd != NULL)
        GetWindowText(str);
    else
        str = MaskierterText();
    if (!m_Maske.IsEmpty())
        str.Replace(m_cPrompt, ' ');
    return str;
}

void CEditMasked::Zeige(int nCaret)
{
    if (m_hWnd == NULL)
        return;
    // Tells the WM_SETTEXT branch that this text is already masked. Without the count it would be
    // taken as new input, and SetInputText and Zeige would call each other without end.
    ++m_nEigeneAenderung;
    ::SetWindowText(m_hWnd, MaskierterText());
    --m_nEigeneAenderung;
    if (nCaret >= 0)
        SetzeCaret(nCaret);
}

// Returns the number of entries when no input position follows, which puts the caret at the end of
// the text.
int CEditMasked::ErsteEingabeAb(int p) const
{
    int n = (int)m_Maske.GetCount();
    for (int i = max(p, 0); i < n; i++)
        if (IstEingabe(i))
            return i;
    return n;
}

void CEditMasked::SetzeCaret(int p)
{
    int q = ErsteEingabeAb(p);
    SetSel(q, q);
}

// Keeps an input position as it is; otherwise goes back to just behind the nearest one on the
// left. In "##--##" position 3 gives 2. With no input position on the left, the first one on the
// right is used.
int CEditMasked::VorigerCaret(int p) const
{
    p = max(p, 0);
    if (IstEingabe(p))
        return p;
    for (int i = p - 1; i >= 0; i--)
        if (IstEingabe(i))
            return i + 1;
    return ErsteEingabeAb(p);
}

// Gives each input position the next character that fits it and fills the rest with prompts.
// Characters that do not fit are skipped and make the result FALSE: "1x2" in "##/##" fills the
// first two digits and returns FALSE. Text left over behind the last position does not count as a
// failure; FuegeEin needs this, as it passes one character more than there are positions.
BOOL CEditMasked::Verteile(const CString& strText, BOOL bPromptUebernehmen)
{
    BOOL bAlles = TRUE;
    int k = 0;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL) {
        CMaskData* p = m_Maske.GetNext(pos);
        if (!p->IsEingabe())
            continue;
        char cNeu = m_cPrompt;
        while (k < strText.GetLength()) {
            char c = strText[k++];
            if (c == m_cPrompt && !bPromptUebernehmen)
                continue;
            // Checked before Passt, so a prompt means an empty position even where the character
            // itself would be allowed.
            if (c == m_cPrompt) {
                cNeu = c;
                break;
            }
            if (p->Passt(c)) {
                cNeu = p->Wandle(c);
                break;
            }
            bAlles = FALSE;
        }
        p->m_cZeichen = cNeu;
    }
    return bAlles;
}

// nStart is a mask index that counts fixed characters too: in "##/##" a start of 3 keeps the first
// two digits and replaces the others. Returns FALSE when a character found no place; the rest is
// shown all the same.
BOOL CEditMasked::SetInputText(LPCTSTR pszText, int nStart, BOOL bPromptUebernehmen)
{
    CString strText;
    int i = 0;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL && i < nStart) {
        CMaskData* p = m_Maske.GetNext(pos);
        if (p->IsEingabe())
            strText += p->m_cZeichen;
        i++;
    }
    CString strNeu = pszText != NULL ? pszText : "";
    // Without the prompts the new text closes up and leaves no gaps.
    if (!bPromptUebernehmen)
        strNeu.Remove(m_cPrompt);
    strText += strNeu;
    if (m_Maske.IsEmpty()) {
        if (m_hWnd != NULL)
            ::SetWindowText(m_hWnd, strText);
        return TRUE;
    }
    BOOL bOk = Verteile(strText, TRUE);
    Zeige(0);
    return bOk;
}

// Empties the range from s up to but not including e and moves later input up: "12/34" without its
// first digit becomes "23/4". Returns the number of input positions in the range, empty ones
// included, so 0 means that it held only fixed characters. A character that does not fit where it
// moves to is dropped. The caller must call Zeige.
int CEditMasked::LoescheBereich(int s, int e)
{
    CString strBehalten;
    int nDrin = 0;
    int i = 0;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL) {
        CMaskData* p = m_Maske.GetNext(pos);
        if (p->IsEingabe()) {
            if (i >= s && i < e)
                nDrin++;
            else
                strBehalten += p->m_cZeichen;
        }
        i++;
    }
    Verteile(strBehalten, TRUE);
    return nDrin;
}

// Inserts c at the first input position from p on and pushes later input along: a 9 at position 1
// of "12/3" gives "19/23". Returns the position used, or -1 if there is none or the text does not
// fit.
int CEditMasked::FuegeEin(int p, char c)
{
    int q = ErsteEingabeAb(p);
    CMaskData* pZiel = Pos(q);
    if (pZiel == NULL)
        return -1;
    // Verteile overwrites the entries even when it fails, so the old input is kept for putting
    // back.
    CString strAlt = GetInputText();
    CString strNeu;
    int i = 0;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL) {
        CMaskData* pDaten = m_Maske.GetNext(pos);
        if (i == q)
            strNeu += c;
        if (pDaten->IsEingabe())
            strNeu += pDaten->m_cZeichen;
        i++;
    }
    // Refused when the character, or one it pushes on, fits no position:
    // a typed character never drops one entered before.
    if (!Verteile(strNeu, TRUE)) {
        Verteile(strAlt, TRUE);
        return -1;
    }
    return q;
}

// Overwrites a single position and moves nothing. A prompt empties the position; -1 means that the
// character does not fit.
int CEditMasked::SetzeAn(int p, char c)
{
    CMaskData* pDaten = Pos(p);
    if (pDaten == NULL || !pDaten->IsEingabe())
        return p;
    if (c == m_cPrompt)
        pDaten->m_cZeichen = c;
    else if (pDaten->Passt(c))
        pDaten->m_cZeichen = pDaten->Wandle(c);
    else
        return -1;
    return p;
}

BOOL CEditMasked::IstLeer() const
{
    if (m_Maske.IsEmpty())
        return m_hWnd == NULL || GetWindowTextLength() == 0;
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL) {
        CMaskData* p = m_Maske.GetNext(pos);
        if (p->IsEingabe() && p->m_cZeichen != m_cPrompt)
            return FALSE;
    }
    return TRUE;
}

void CEditMasked::SetPromptChar(char c, BOOL bRedraw)
{
    if (c == 0 || c == '\n' || c == '\r' || c == 0x7F)
        return;
    // Empty positions are recognised by the prompt they hold, so they must be changed before
    // m_cPrompt is; otherwise the old prompts would count as input.
    POSITION pos = m_Maske.GetHeadPosition();
    while (pos != NULL) {
        CMaskData* p = m_Maske.GetNext(pos);
        if (p->IsEingabe() && p->m_cZeichen == m_cPrompt)
            p->m_cZeichen = c;
    }
    m_cPrompt = c;
    if (bRedraw)
        Zeige(-1);
}

void CEditMasked::OnInvalidChar()
{
    ::MessageBeep(MB_ICONEXCLAMATION);
}

BOOL CEditMasked::IsInputValid()
{
    return TRUE;
}

void CEditMasked::OnCharMaske(char c)
{
    int s, e;
    GetSel(s, e);
    if (c == VK_BACK) {
        if (s == e && s == 0)
            return;
        int nDrin = 0;
        if (s != e)
            nDrin = LoescheBereich(s, e);
        // Nothing but fixed characters was hit, so the one-character range moves left until it
        // meets an input position. With the caret at 3 in "12/34" it passes the '/' and removes
        // the 2, giving "13/4" with the caret at 1.
        if (nDrin == 0) {
            int a = s - 1;
            int b = (s != e) ? s : e;
            while (a >= 0) {
                if (LoescheBereich(a, b) > 0)
                    break;
                if (a == 0)
                    break;
                a--;
                b--;
            }
            s = max(a, 0);
        }
        Zeige(s);
        return;
    }
    // The text is shown again also after a refusal.
    int n = -1;
    // A caret on a fixed character or at the end refuses the character. A selection is replaced by
    // inserting, whatever m_bEinfuegen says, and stays deleted if the new character is refused.
    if (s == e) {
        if (IstEingabe(s))
            n = m_bEinfuegen ? FuegeEin(s, c) : SetzeAn(s, c);
    } else if (LoescheBereich(s, e) > 0)
        n = FuegeEin(s, c);
    if (n < 0)
        OnInvalidChar();
    else
        s = n + 1;
    Zeige(s);
}

BOOL CEditMasked::OnKeyDownMaske(UINT nChar)
{
    BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
    switch (nChar) {
        case VK_LEFT:
        case VK_UP: {
            // The edit moves the caret first, then it is corrected to the left. Correcting to the
            // right would trap it: in "12/34" a step from 3 to 2 would lead straight back to 3.
            // With Shift no correction is made, as SetSel would collapse the selection.
            Default();
            if (!bShift) {
                int s, e;
                GetSel(s, e);
                int p = VorigerCaret(s);
                SetSel(p, p);
            }
            return TRUE;
        }
        case VK_HOME:
        case VK_RIGHT:
        case VK_DOWN: {
            Default();
            if (!bShift) {
                int s, e;
                GetSel(s, e);
                SetzeCaret(s);
            }
            return TRUE;
        }
        case VK_INSERT: m_bEinfuegen = !m_bEinfuegen; return TRUE;
        case VK_DELETE: {
            int s, e;
            GetSel(s, e);
            if (s == e)
                e = s + 1;
            int n = (int)m_Maske.GetCount();
            // Moves right over fixed characters until an input position is hit: Delete at 2 in
            // "12/34" removes the 3 and leaves the caret at 3. At the end of the mask it stops
            // without a change.
            while (LoescheBereich(s, e) == 0 && e < n) {
                s++;
                e++;
            }
            Zeige(s);
            return TRUE;
        }
        default: return FALSE;
    }
}

LRESULT CEditMasked::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_Maske.IsEmpty())
        return CEdit::WindowProc(message, wParam, lParam);
    switch (message) {
        case WM_CHAR: {
            char c = (char)wParam;
            // Control codes such as Ctrl+C go on to the plain edit. The cast keeps characters
            // above 0x7F, negative in a signed char, from being taken for control codes.
            if ((BYTE)c < 0x20 && c != VK_BACK)
                break;
            // Ctrl+Backspace (0x7F) is refused like any character that fits
            // no position: the plain edit would put it into the masked text.
            // The window applies its case style to every text it is given, so
            // the typed character is converted here too: else the positions
            // would hold another character than the one shown.
            char sz[2] = {c, 0};
            if (GetStyle() & ES_UPPERCASE)
                ::CharUpperBuffA(sz, 1);
            else if (GetStyle() & ES_LOWERCASE)
                ::CharLowerBuffA(sz, 1);
            OnCharMaske(sz[0]);
            return 0;
        }
        case WM_KEYDOWN:
            if (OnKeyDownMaske((UINT)wParam))
                return 0;
            break;
        case WM_PASTE: {
            int s, e;
            GetSel(s, e);
            // The edit merges the clipboard text itself; the whole result is then spread over the
            // mask again, without prompts.
            CEdit::WindowProc(message, wParam, lParam);
            CString str;
            GetWindowText(str);
            SetInputText(str, 0, FALSE);
            // The caret goes to the first empty position from the old selection start on, or to
            // the end if there is none.
            int n = (int)m_Maske.GetCount(), p = n;
            for (int i = max(s, 0); i < n; i++) {
                CMaskData* pDaten = Pos(i);
                if (pDaten->IsEingabe() && pDaten->m_cZeichen == m_cPrompt) {
                    p = i;
                    break;
                }
            }
            SetSel(p, p);
            return 0;
        }
        case WM_CLEAR:
        case WM_CUT: {
            int s, e;
            GetSel(s, e);
            // The selection is taken out of the list first, but the window keeps its old text
            // until the edit has done its own cut or clear. Zeige must come last, because it
            // replaces the text and with it the selection.
            LoescheBereich(s, e);
            CEdit::WindowProc(message, wParam, lParam);
            Zeige(s);
            return 0;
        }
        case WM_SETTEXT: {
            if (m_nEigeneAenderung > 0) {
                LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
                CWnd* pParent = GetParent();
                if (pParent != NULL) {
                    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_UPDATE), (LPARAM)m_hWnd);
                    // EN_CHANGE is held back here while a text set from outside is being taken in;
                    // EN_UPDATE is still sent.
                    if (m_bAenderungMelden)
                        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), (LPARAM)m_hWnd);
                }
                return lResult;
            }
            m_bAenderungMelden = FALSE;
            CString strText = lParam != 0 ? (LPCTSTR)lParam : "";
            // Counts the fixed characters already removed, to turn mask indexes into text indexes.
            // For "##/##/##" and "12/34/56" the second '/' is at mask index 5 but at 4 in the
            // shortened text. Text without the separators, such as "123456", passes unchanged.
            int nEntfernt = 0;
            int n = (int)m_Maske.GetCount();
            for (int i = 0; i < n;) {
                if (IstEingabe(i)) {
                    i++;
                    continue;
                }
                int a = i;
                CString strLauf;
                while (i < n && !IstEingabe(i))
                    strLauf += Pos(i++)->m_cZeichen;
                // A run at the end of the mask needs no removal, as no input position follows to
                // take its characters.
                if (i < n && strText.Mid(a - nEntfernt, strLauf.GetLength()) == strLauf) {
                    strText.Delete(a - nEntfernt, strLauf.GetLength());
                    nEntfernt += strLauf.GetLength();
                }
            }
            // Prompts are kept, so gaps in the given text stay where they are.
            SetInputText(strText, 0, TRUE);
            m_bAenderungMelden = TRUE;
            return TRUE;
        }
        case WM_SETFOCUS: {
            LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
            int s, e;
            GetSel(s, e);
            // When the whole text is selected, as after tabbing into the field, the selection
            // gives way to a caret at the first input position. A partial selection stays.
            if (s == 0 && e == GetWindowTextLength())
                SetzeCaret(0);
            return lResult;
        }
        case WM_LBUTTONDOWN:
            // A click into an empty field without the focus puts the caret at the first input
            // position, not under the mouse. Returning 0 keeps the edit from placing it.
            if (::GetFocus() != m_hWnd && IstLeer()) {
                SetFocus();
                SetzeCaret(0);
                return 0;
            }
            break;
        default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

BOOL CEditMasked::OnKillFocusReflect()
{
    if (m_Maske.IsEmpty())
        return FALSE;
    // The parent may change these defaults during the SendMessage: bGueltig FALSE rejects the
    // input, bEigenePruefung FALSE skips IsInputValid, and nCaret says where the caret goes after
    // a rejection.
    CEDITMASKED_VALIDATE_INFO info;
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = GetDlgCtrlID();
    info.hdr.code = WM_CEDITMASKED_VALIDATE;
    info.bGueltig = TRUE;
    info.bEigenePruefung = TRUE;
    info.nCaret = 0;
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), (LPARAM)&info);
    if (!(info.bGueltig && (!info.bEigenePruefung || IsInputValid()))) {
        SetFocus();
        OnInvalidChar();
        SetzeCaret(info.nCaret);
    }
    // FALSE lets the parent handle EN_KILLFOCUS as well, also after a rejection.
    return FALSE;
}
