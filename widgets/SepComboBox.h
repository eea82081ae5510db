// Owner-drawn drop-down lists: CSepComboBox with columns, separator lines,
// disabled, bold and coloured items, icons and a value per item;
// CCheckComboBox whose items are ticked in the open list.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

// Keeps what the two combo boxes know about their items beyond the list text. Each combo holds a
// list object as a member, with m_pOwner pointing back to the combo; the object has no window
// until the combo attaches it to the drop-down list. Row drawing is passed from the list to the
// combo, and input goes through the list's WindowProc first. Both read their texts with GetLBText,
// so the owner-drawn combo needs CBS_HASSTRINGS.
class CCheckComboBox;

// The item data is taken by the ITEMINFO pointer, so callers must not store data of their own
// there; a number per item goes into SetItemValue.
class CSepComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CSepComboBox)
public:
    struct ITEMINFO
    {
        // Texts of columns 1 and up; arrFormate holds the DrawText format of each at the same
        // index.
        CStringArray arrSpalten;
        CDWordArray arrFormate;
        BOOL bDisabled = FALSE;
        BOOL bSeparator = FALSE;
        // Index into the image list, -1 for no icon.
        int nIcon = -1;
        BOOL bBold = FALSE;
        // Applies as soon as the item has an ITEMINFO, even if no colour was set; 0 is black.
        COLORREF clrText = 0;
        int nWert = 0;
    };

    class CListBoxInsideComboBox : public CListBox
    {
    public:
        CSepComboBox* m_pOwner = NULL;
        void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
        {
            if (m_pOwner != NULL)
                m_pOwner->DrawItem(lpDIS);
        }

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    CSepComboBox();
    ~CSepComboBox() override;

    void SetImageList(CImageList* pImageList) { m_pImageList = pImageList; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetPromptText(LPCTSTR pszText) { m_strPrompt = pszText; }
    CString GetPromptText() const { return m_strPrompt; }
    void SetColumnCount(int nAnzahl);
    int GetColumnCount() const { return (int)m_arrBreiten.GetSize(); }
    void SetColumnWidth(int nSpalte, int nBreite);
    int GetColumnWidth(int nSpalte) const;
    ITEMINFO* GetItemInfo(int nItem);
    void SetItemSeparator(int nItem, BOOL bSeparator);
    void SetItemDisabled(int nItem, BOOL bDisabled);
    void SetItemValue(int nItem, int nWert);
    int GetItemValue(int nItem);
    BOOL IsItemDisabled(int nItem) const;
    void SetItemTextColor(int nItem, COLORREF clr);
    void SetItemIcon(int nItem, int nIcon);
    void SetItemBold(int nItem, BOOL bBold);
    void AddItemColumn(int nItem, int nSpalte, LPCTSTR pszText, UINT nFormat);
    // The item information when the item has some, else NULL (creates none).
    ITEMINFO* FindItemInfo(int nItem) const;
    CListBoxInsideComboBox& GetInnerListBox() { return m_ListBox; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override;

protected:
    void PreSubclassWindow() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Only borrowed: the image list has to live as long as the combo draws with it.
    CImageList* m_pImageList;
    // One width per column, so its size is the column count.
    CArray<int, int> m_arrBreiten;
    // Shown in the closed field while no item is selected.
    CString m_strPrompt;
    CListBoxInsideComboBox m_ListBox;
};

// An item's tick is its item data, 1 for ticked, so callers can read it with GetItemData.
class CCheckComboBox : public CComboBox
{
public:
    class CListBoxInsideComboBox : public CListBox
    {
    public:
        CCheckComboBox* m_pOwner = NULL;
        void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    CCheckComboBox();
    ~CCheckComboBox() override;

    // These four hide the non-virtual functions of CComboBox. A call through a CComboBox pointer
    // goes past them and leaves m_arrTexte out of step with the items.
    virtual int AddString(LPCTSTR pszText);
    virtual int DeleteString(UINT nIndex);
    virtual int InsertString(int nIndex, LPCTSTR pszText);
    virtual void ResetContent();

    // 2 shows the ticks as a number, other values as joined texts.
    void SetTextMode(int nMode) { m_nTextMode = nMode; }
    void SetSeparator(LPCTSTR pszText) { m_strSeparator = pszText; }
    void SetItemCheckedText(int nItem, LPCTSTR pszText);
    void GetWindowTextOfChecks(CString& strText) const;
    CListBoxInsideComboBox& GetInnerListBox() { return m_ListBox; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;

protected:
    void PreSubclassWindow() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CListBoxInsideComboBox m_ListBox;
    int m_nTextMode;
    // Texts for the closed field, one per item in item order.
    CStringArray m_arrTexte;
    CString m_strSeparator;
};
