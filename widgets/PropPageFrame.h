// The page area of a tree property sheet: an optional caption bar with the
// selected item's text and icon, and behind the page a message area for tree
// nodes without a page.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>

class CPropPageFrame
{
public:
    CPropPageFrame();
    virtual ~CPropPageFrame();

    virtual BOOL CreateFrame(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) = 0;
    virtual CWnd* GetFrameWnd() = 0;
    virtual void ShowCaptionBar(BOOL bEnable);
    virtual void SetCaptionBarHeight(int nHeight);
    virtual void SetCaptionContent(LPCTSTR lpszCaption, HICON hIcon = NULL);
    virtual void SetMessageText(LPCTSTR lpszMsg);
    virtual void SetMessageFormat(DWORD dwFormat);
    virtual void PaintFrame(CDC* pDC);
    virtual CRect GetMessageRect();
    virtual void PaintMessage(CDC* pDC, CRect rect, LPCTSTR lpszMsg, DWORD dwFormat);
    virtual CRect GetCaptionRect();
    virtual void PaintCaption(CDC* pDC, CRect rect, LPCTSTR lpszCaption, HICON hIcon);

    BOOL IsCaptionBarShown() const { return m_bShowCaption; }
    int GetCaptionBarHeight() const { return m_nCaptionHeight; }
    CString GetCaptionText() const { return m_strCaption; }
    HICON GetCaptionIcon() const { return m_hCaptionIcon; }
    CString GetMessageText() const { return m_strMsg; }
    DWORD GetMessageFormat() const { return m_dwMsgFormat; }

protected:
    void InvalidateFrameRect(const CRect& rect);

    BOOL m_bShowCaption;
    int m_nCaptionHeight;
    CString m_strCaption;
    HICON m_hCaptionIcon;
    CString m_strMsg;
    DWORD m_dwMsgFormat;

public:
    // Shifts the theme background that the frame's erase paints (used by the
    // pages of a tree sheet to paint the frame's background under themselves).
    CPoint m_ptPaintOffset;
};

class CPropPageFrameDefault : public CWnd, public CPropPageFrame
{
public:
    CPropPageFrameDefault();
    ~CPropPageFrameDefault() override;

    BOOL CreateFrame(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    CWnd* GetFrameWnd() override;
    void SetCaptionContent(LPCTSTR lpszCaption, HICON hIcon = NULL) override;
    CRect GetMessageRect() override;
    CRect GetCaptionRect() override;
    void PaintCaption(CDC* pDC, CRect rect, LPCTSTR lpszCaption, HICON hIcon) override;

    // The caption image list (holds the caption icon as its one image).
    CImageList& GetCaptionImages() { return m_Images; }

    // A caption band: a gradient from clrFrom to the button highlight (themed
    // "Tab" class of hWndTheme) or the button face, an optional icon at x = 3
    // and the text in the caption text colour. Shared with the page caption
    // static of the themed property page.
    static void PaintCaptionBand(CDC* pDC, CRect rect, LPCTSTR lpszText, COLORREF clrFrom, HWND hWndTheme,
                                 CImageList* pImages);
    // Vertical lines from the left to the right edge (both included), the colour
    // running from clrFrom to clrTo.
    static void FillGradient(CDC* pDC, const CRect& rect, COLORREF clrFrom, COLORREF clrTo);

protected:
    // The content rectangle of the themed tab pane inside the client area
    // (false: no theme active or the "Tab" class does not open).
    bool GetThemedPaneRect(CRect& rcContent);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CImageList m_Images;
};
