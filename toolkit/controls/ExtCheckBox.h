// Themed check box and radio button.
#pragma once

#include "toolkit/controls/ExtButton.h"

class CExtCheckBox : public CExtButton
{
    DECLARE_DYNAMIC(CExtCheckBox)
public:
    CExtCheckBox();
    ~CExtCheckBox() override;

    void DoClick(bool bByKeyboard, bool bOnDropDownPart) override;
    void PaintButton(CDC& dc, bool bIntoMenu, bool bMirrored) override;
    int GetTextAlignment() const override;
    // Called after the theme has drawn the box; true when it drew a glyph of its own.
    virtual bool PaintBoxGlyph(CDC& dc, const RECT& rcGlyph, int nStateCode);

    // Visual state code handed to the theme: check state plus 3 (pressed),
    // 6 (hot) or 9 (disabled).
    int GetVisualStateCode() const;

protected:
    void PaintCheckOrRadio(CDC& dc, bool bIntoMenu, bool bRadio);
    // BN_CLICKED to the parent, then a repaint while the window is still this object's.
    void NotifyClicked(HWND hWnd, HWND hWndParent);
};

class CExtRadioButton : public CExtCheckBox
{
    DECLARE_DYNAMIC(CExtRadioButton)
public:
    CExtRadioButton();
    ~CExtRadioButton() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoClick(bool bByKeyboard, bool bOnDropDownPart) override;
    void PaintButton(CDC& dc, bool bIntoMenu, bool bMirrored) override;

    // A window that answers WM_GETDLGCODE with DLGC_RADIOBUTTON.
    static bool IsRadioWindow(HWND hWnd);

protected:
    // Unchecks every other checked radio member of the dialog group.
    void UncheckGroupMembers();
    void UpdateGroupTabStops();
};
