// A borderless, per-pixel transparent top-level window showing a picture
// with text lines on it; fades in and out and may close itself after a
// display time or on the first key or mouse click.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <gdiplus.h>

struct _STRUCT_TEXT_RECT
{
    Gdiplus::Font* pFont;
    Gdiplus::RectF rcLayout;
    Gdiplus::Color color;
    CString strText;
    int nAlignment;
};

class CSplashScreen : public CWnd
{
public:
    enum
    {
        SPLASH_FADEIN = 0x01,
        SPLASH_FADEOUT = 0x02,
        SPLASH_SHADOW = 0x04,
        SPLASH_CENTER_SCREEN = 0x08,
        SPLASH_CENTER_PARENT = 0x10,
        SPLASH_CLOSE_ON_INPUT = 0x20,
    };
    enum
    {
        IDT_DISPLAY = 256
    };

    CSplashScreen();
    ~CSplashScreen() override;

    void SetFadeTimes(UINT nFadeIn, UINT nFadeOut, UINT nStep);
    BOOL Create(CWnd* pParent, UINT nDisplayTime, DWORD dwFlags);
    void SetBitmap(Gdiplus::Image* pImage);
    void AddText(const Gdiplus::Font* pFont, const Gdiplus::RectF& rcLayout, const Gdiplus::Color& color,
                 LPCTSTR lpszText, int nAlignment);
    void SetText(int nItem, LPCTSTR lpszText, BOOL bRedraw);
    void SetDefaultFont(int nItem);
    void SetIcon(HICON hIcon);
    void Show();
    void Hide();
    // Draws the picture with its texts and icon anew and shows it.
    void Redraw();

    BYTE GetAlpha() const { return m_nAlpha; }
    int GetTextCount() const { return (int)m_aTexts.GetSize(); }
    CString GetText(int nItem) const;

    typedef BOOL(WINAPI* PFN_UPDATELAYEREDWINDOW)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                  DWORD);
    // Every alpha value that a fade-in of these times draws, in order (255 last).
    static void FadeInSteps(UINT nFadeIn, UINT nStep, CDWordArray& steps);

protected:
    void DeleteTexts();
    // Waits one step of a fade (tests count the steps here).
    virtual void FadePause(UINT nStep);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    CArray<_STRUCT_TEXT_RECT*, _STRUCT_TEXT_RECT*> m_aTexts;
    PFN_UPDATELAYEREDWINDOW m_pfnUpdateLayeredWindow;
    CWnd* m_pParent;
    Gdiplus::Image* m_pImage;
    HICON m_hIcon;
    BYTE m_nAlpha;
    DWORD m_dwFlags;
    UINT m_nDisplayTime;
    CSize m_size;
    CPoint m_pos;
    UINT_PTR m_nTimer;
    UINT m_nFadeIn, m_nFadeOut, m_nStep;
};
