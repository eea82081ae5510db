// The shared shape of the option pages and sheets: a page fills its members
// from where the values live, exchanges them with its controls, marks itself
// modified on a user's change and stores them on Apply; a sheet adds its
// pages with their icons.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "widgets/TreePropSheet.h"

class COptionsPage : public CTreeExtResizablePropertyPage
{
public:
    explicit COptionsPage(UINT nIDTemplate);
    // A page still open goes with its object (the sheet's members end last page first).
    ~COptionsPage() override;

protected:
    // Fills the members before the controls get them.
    virtual void LoadValues() {}
    // Sets up the controls after the exchange (headings, enabled states).
    virtual void InitControls() {}
    // Takes the exchanged members; FALSE keeps the page open.
    virtual BOOL StoreValues() = 0;
    // Whether a control notification is a change of the user's (default: an
    // edit's text changed).
    virtual BOOL IsUserChange(WPARAM wParam) const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnApply() override;
};

class COptionsSheet : public CTreePropSheet
{
public:
    COptionsSheet(LPCTSTR pszCaption, CWnd* pParent, UINT nSelectPage, UINT nDefaultIcon, UINT nEmptyPageText);
    // Shows the sheet modal with the tree width of the options.
    INT_PTR ShowModal();

protected:
    void AddOptionsPage(COptionsPage* pPage, UINT nIcon);
    // The text of a node without page: centred, on several lines.
    BOOL OnInitDialog() override;

private:
    UINT m_nEmptyPageText;
};

CString LoadOptionsText(UINT nID);
