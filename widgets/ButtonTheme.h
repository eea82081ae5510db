// Themed buttons: an owner-drawn push button with an icon and hover
// tracking, and the toolkit check box with an optional skin bitmap for its box.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <uxtheme.h>

#include "toolkit/controls/ExtCheckBox.h"

class CButtonTheme : public CButton
{
public:
    enum
    {
        ICON_LEFT = 1,
        ICON_RIGHT = 2
    };
    CButtonTheme();
    ~CButtonTheme() override;

    // Takes ownership of the icon (NULL: none).
    void SetIcon(HICON hIcon, int nAlign);
    // Icon from the resource module at its default size (0: none), owned by the button.
    void SetIconResource(UINT nIconId, int nAlign);
    HICON GetButtonIcon() const { return m_hIcon; }
    int GetIconAlign() const { return m_nIconAlign; }
    BOOL IsThemeUsable() const;
    BOOL IsPushButton() const { return m_bPushButton; }
    BOOL IsDefaultButton() const { return m_bDefault; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressedByKey() const { return m_bPressedByKey; }
    // Where the icon and the text go in a rectangle (for the layout rules).
    void ComputeLayout(const CRect& rcItem, BOOL bHasText, CSize sizeIcon, CRect& rcText, CPoint& ptIcon) const;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize GetIconSize() const;

    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    BOOL m_bPushButton;
    BOOL m_bDefault;
    int m_nInitialType;
    BOOL m_bThemePending;
    BOOL m_bHover;
    HTHEME m_hTheme;
    HICON m_hIcon;
    int m_nIconAlign;
    BOOL m_bCheck;
    BOOL m_bCheckMode;
    BOOL m_bMouseDown;
    BOOL m_bPressedByKey;
    BOOL m_bThemeAllowed;
    BOOL m_bToolbarStyle;
};

class CSkinCheckBox : public CExtCheckBox
{
public:
    CSkinCheckBox();
    ~CSkinCheckBox() override;
    // Bitmap of twelve 13 pixel wide box images, magenta transparent (0: the toolkit's box).
    void SetSkinBitmap(UINT nBitmapId) { m_nSkinBitmapId = nBitmapId; }
    UINT GetSkinBitmap() const { return m_nSkinBitmapId; }
    bool PaintBoxGlyph(CDC& dc, const RECT& rcGlyph, int nStateCode) override;

protected:
    UINT m_nSkinBitmapId;
};
