// The program's static control: its own text and an optional GDI+ picture
// (another one while disabled), scaled to the control, on the toolkit's
// dialog background when asked; and the hyperlink built on it.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>

#include "toolkit/core/ExtPmBridge.h"
#include "widgets/GdiPlusBitmap.h"

class CStaticPlus : public CStatic, public CExtPmBridge
{
    DECLARE_DYNCREATE(CStaticPlus)
public:
    CStaticPlus();
    ~CStaticPlus() override;

    void EnableThemedBackground() { m_bThemedBackground = TRUE; }
    BOOL IsThemedBackground() const { return m_bThemedBackground; }
    // Sets and redraws the text only when it differs.
    void SetText(LPCTSTR lpszText);
    const CString& GetText() const { return m_strText; }
    // The control keeps a copy of the image.
    void SetImage(Gdiplus::Image* pImage);
    BOOL LoadImage(UINT nID, LPCTSTR lpszType, HMODULE hModule = NULL);
    BOOL LoadDisabledImage(UINT nID, LPCTSTR lpszType, HMODULE hModule = NULL);
    void SetScaleToFit(BOOL bScale);
    BOOL IsScaleToFit() const { return m_bScaleToFit; }
    // Acts and redraws only when the state changes; non-zero for an enable request.
    BOOL EnableWindow(BOOL bEnable = TRUE) override;
    void Refresh();
    // Where the enabled or disabled image is drawn (empty: no image).
    CRect GetImageRect() const;
    BOOL HasCachedBitmap() const { return m_pCachedBitmap != NULL; }

protected:
    void PreSubclassWindow() override;
    BOOL LoadInto(CGdiPlusBitmapResource& image, UINT nID, LPCTSTR lpszType, HMODULE hModule);
    void DrawImage(Gdiplus::Graphics& graphics);
    void PaintToolkitBackground(CDC* pDC, const CRect& rect);
    UINT GetDrawTextFormat() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    BOOL m_bThemedBackground;
    BOOL m_bScaleToFit;
    CGdiPlusBitmapResource m_Image;
    CGdiPlusBitmapResource m_ImageDisabled;
    Gdiplus::CachedBitmap* m_pCachedBitmap;
    CString m_strText;
};

class CHyperLink : public CStaticPlus
{
    DECLARE_DYNAMIC(CHyperLink)
public:
    enum
    {
        HLO_UNDERLINE = 0x01,
        HLO_HOVERCOLOR = 0x02,
        HLO_AUTOSIZE = 0x04,
        HLO_FOLLOWONDOWN = 0x08,
        HLO_TAKEFOCUS = 0x10,
        HLO_PLATFORMCURSOR = 0x20,
        HLO_NOACTIVECOLOR = 0x40,
        HLO_DEFAULT = 0x15
    };
    static const COLORREF g_clrLink, g_clrActive, g_clrVisited, g_clrHover;

    CHyperLink();
    ~CHyperLink() override;

    void SetLinkText(LPCTSTR lpszText);
    void SetURL(LPCTSTR lpszURL);
    CString GetURL() const { return m_strURL; }
    void SetOptions(DWORD dwOptions) { m_dwOptions = dwOptions; }
    DWORD GetOptions() const { return m_dwOptions; }
    BOOL IsVisited() const { return m_bVisited; }
    BOOL IsActive() const { return m_bActive; }
    BOOL IsHover() const { return m_bHover; }
    // The colour the link asks for in its state.
    COLORREF GetLinkColor() const;
    CToolTipCtrl& GetToolTip() { return m_ToolTip; }

    void FollowLink();
    // Opens a web or mail address with the shell (other texts are refused:
    // the result is then SE_ERR_ACCESSDENIED). Above 32 on success.
    static INT_PTR GotoURL(LPCTSTR lpszURL, int nShowCmd);
    // Hook for tests: replaces the opening call (NULL: the shell opens it).
    static INT_PTR (*g_pfnOpenURL)(LPCTSTR lpszURL, int nShowCmd);
    static HCURSOR GetHandCursor() { return g_hLinkCursor; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    static void SetDefaultCursor();
    void AdjustWindowSize();

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    BOOL m_bActive;
    BOOL m_bHover;
    BOOL m_bVisited;
    DWORD m_dwOptions;
    CString m_strURL;
    CFont m_LinkFont;
    CToolTipCtrl m_ToolTip;
    static HCURSOR g_hLinkCursor;
};
