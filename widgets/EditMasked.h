// Single-line edit whose text follows a mask of literal characters and input
// positions; empty input positions show the prompt character.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxtempl.h>

class CMaskData : public CObject
{
    DECLARE_DYNAMIC(CMaskData)
public:
    enum
    {
        TYP_DEZIMAL = 0,
        TYP_TAUSENDER = 1,
        TYP_ZEIT = 2,
        TYP_DATUM = 3,
        TYP_ZIFFER = 4,
        TYP_ALNUM = 5,
        TYP_HEX = 6,
        TYP_BUCHSTABE = 7,
        TYP_GROSS = 8,
        TYP_KLEIN = 9,
        TYP_DRUCKBAR = 10,
        TYP_ESCAPE = 11,
        TYP_LITERAL = 12
    };
    CMaskData() : m_nTyp(TYP_LITERAL), m_cZeichen(0) {}
    BOOL IsEingabe() const { return m_nTyp >= TYP_ZIFFER && m_nTyp <= TYP_DRUCKBAR; }
    // TRUE when the character may stand at this input position.
    BOOL Passt(char c) const;
    // The character as the position stores it (upper or lower case).
    char Wandle(char c) const;

    int m_nTyp;
    char m_cZeichen;
};

// Record of the validation notification sent to the parent at focus loss.
struct CEDITMASKED_VALIDATE_INFO
{
    NMHDR hdr;
    BOOL bGueltig;
    BOOL bEigenePruefung;
    int nCaret;
};

class CEditMasked : public CEdit
{
    DECLARE_DYNAMIC(CEditMasked)
public:
    explicit CEditMasked(LPCTSTR pszMaske = NULL);
    ~CEditMasked() override;

    using CEdit::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    void SetMask(LPCTSTR pszMaske);
    BOOL SetInputText(LPCTSTR pszText, int nStart, BOOL bPromptUebernehmen);
    void SetPromptChar(char c, BOOL bRedraw = TRUE);
    char GetPromptChar() const { return m_cPrompt; }
    void SetInsertMode(BOOL bEinfuegen) { m_bEinfuegen = bEinfuegen; }
    BOOL GetInsertMode() const { return m_bEinfuegen; }
    int GetMaskLength() const { return (int)m_Maske.GetCount(); }
    // The characters of the input positions (the window text without a mask).
    CString GetInputText() const;
    // The window text with every prompt character shown as a space.
    CString GetDisplayText() const;

    virtual void OnInvalidChar();
    virtual BOOL IsInputValid();

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnKillFocusReflect();
    DECLARE_MESSAGE_MAP()

private:
    CMaskData* Pos(int n) const;
    BOOL IstEingabe(int n) const;
    CString MaskierterText() const;
    void Zeige(int nCaret);
    void SetzeCaret(int p);
    int ErsteEingabeAb(int p) const;
    int VorigerCaret(int p) const;
    BOOL Verteile(const CString& strText, BOOL bPromptUebernehmen);
    int LoescheBereich(int s, int e);
    int FuegeEin(int p, char c);
    int SetzeAn(int p, char c);
    BOOL IstLeer() const;
    void LoescheMaske();
    void OnCharMaske(char c);
    BOOL OnKeyDownMaske(UINT nChar);

    CTypedPtrList<CObList, CMaskData*> m_Maske;
    BOOL m_bEinfuegen;
    char m_cPrompt;
    char m_acTrenner[4];
    int m_nEigeneAenderung;
    BOOL m_bAenderungMelden;
};
