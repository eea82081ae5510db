// Single-line numeric edit in overwrite mode: the caret is a one-character
// selection, typed characters replace it, the width is kept with the fill
// character and the digits are shown in groups.
#pragma once

#include <afx.h>
#include <afxwin.h>

// Number of digits of an unsigned value in a base (2 or more), at least 1.
int GetDigitCount(DWORD dwValue, int nBase);

class CEditReplace : public CEdit
{
public:
    enum
    {
        MODE_HEX = 1,
        MODE_BIN = 2,
        MODE_DEZ = 4,
        MODE_TEXT = 8
    };

    CEditReplace();
    ~CEditReplace() override;

    void SetMode(int nFlags, BOOL bVariableLaenge);
    void SetFormat(LPCTSTR pszErlaubt, int nMode, BYTE nGruppe, BOOL bVonRechts, char cTrenner, char cFuell,
                   BOOL bVariableLaenge);
    void SetValue(DWORD dwValue, BOOL bNotify);
    DWORD GetValue() const;
    void SetMin(DWORD dwMin);
    void SetMax(DWORD dwMax);
    DWORD GetMin() const { return m_dwMin; }
    DWORD GetMax() const { return m_dwMax; }
    void SetText(LPCTSTR pszText, BOOL bNotify);
    void GetText(CString& strText, BOOL bMitTrenner) const;
    // The text GetText gives once the limit, range and value are set
    // (SetLimitText, SetMin, SetMax, SetValue), without a window: a list fills
    // its cells with it and configures its editor once.
    CString FormatText(DWORD dwValue, DWORD dwMin, DWORD dwMax, int nLimit, BOOL bMitTrenner) const;
    int GetRadix() const;
    int GetMode() const { return m_nMode; }

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg BOOL OnChange();
    DECLARE_MESSAGE_MAP()

private:
    // Width limit and value range a text is fitted to.
    struct Grenzen
    {
        int nLimit;
        DWORD dwMin, dwMax;
    };
    int Limit() const;
    Grenzen FensterGrenzen() const { return {Limit(), m_dwMin, m_dwMax}; }
    CString FormatWert(DWORD dwValue) const;
    DWORD WertVon(const CString& strPlain, BOOL bAuffuellen) const;
    BOOL Normalisieren(CString& str, const Grenzen& g) const;
    void Gruppieren(CString& str, int& s, int& e, BOOL bEinfuegen, const Grenzen& g) const;
    void Gruppieren(CString& str, int& s, int& e, BOOL bEinfuegen) const
    {
        Gruppieren(str, s, e, bEinfuegen, FensterGrenzen());
    }
    // The grouped text SetValue shows, fitted to the limit and range.
    CString WertText(DWORD dwValue, const Grenzen& g) const;
    // GetText's reading of a shown text.
    void Lesart(CString& strText, BOOL bMitTrenner) const;
    // The shown text without separators and the selection in its positions.
    void LesePlain(CString& str, int& s, int& e) const;
    // Fits a narrow selection, groups and shows the text.
    void Zeige(CString str, int s, int e, BOOL bUnterdruecken);
    void SetzeFensterText(const CString& str, BOOL bUnterdruecken);

    BOOL m_bUnterdruecken;
    DWORD m_dwMin;
    DWORD m_dwMax;
    char m_cFuell;
    int m_nMode;
    char m_cTrenner;
    BYTE m_nGruppe;
    BOOL m_bVonRechts;
    CString m_strErlaubt;
    BOOL m_bVariabel;

    static int s_nRichtung;
};
