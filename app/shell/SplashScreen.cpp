// The splash screen.
#include "app/shell/SplashScreen.h"

#include <vector>

static const char s_szSplashClass[] = "SplashScreenClass";

BEGIN_MESSAGE_MAP(CSplashScreen, CWnd)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSplashScreen::CSplashScreen()
    : m_pfnUpdateLayeredWindow(NULL), m_pParent(NULL), m_pImage(NULL), m_hIcon(NULL), m_nAlpha(255), m_dwFlags(0),
      m_nDisplayTime(2000), m_size(0, 0), m_pos(0, 0), m_nTimer(0), m_nFadeIn(300), m_nFadeOut(300), m_nStep(25)
{
    if (HMODULE hUser = ::GetModuleHandleA("USER32.DLL"))
        m_pfnUpdateLayeredWindow = reinterpret_cast<PFN_UPDATELAYEREDWINDOW>(
            reinterpret_cast<void (*)()>(::GetProcAddress(hUser, "UpdateLayeredWindow")));
}

CSplashScreen::~CSplashScreen()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    DeleteTexts();
}

void CSplashScreen::SetFadeTimes(UINT nFadeIn, UINT nFadeOut, UINT nStep)
{
    m_nFadeIn = nFadeIn;
    m_nFadeOut = nFadeOut;
    m_nStep = nStep;
}

BOOL CSplashScreen::Create(CWnd* pParent, UINT nDisplayTime, DWORD dwFlags)
{
    m_pParent = pParent;
    m_nDisplayTime = nDisplayTime;
    m_dwFlags = dwFlags;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | ((dwFlags & SPLASH_SHADOW) ? CS_DROPSHADOW : 0);
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = s_szSplashClass;
    if (!::RegisterClassA(&wc)) {
        if (!(dwFlags & SPLASH_SHADOW))
            return FALSE;
        // With the shadow asked for, the class without it is tried; the
        // window is made whatever that gives.
        wc.style &= ~CS_DROPSHADOW;
        ::RegisterClassA(&wc);
    }
    HWND hOwner = pParent != NULL ? pParent->GetSafeHwnd() : NULL;
    return CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, s_szSplashClass, NULL, WS_POPUP, 0, 0, 0, 0,
                    hOwner, NULL);
}

void CSplashScreen::SetBitmap(Gdiplus::Image* pImage)
{
    m_pImage = pImage;
    if (pImage != NULL)
        m_size = CSize((int)pImage->GetWidth(), (int)pImage->GetHeight());
    // With both centring flags the parent's centre is taken.
    if (m_dwFlags & SPLASH_CENTER_SCREEN) {
        m_pos = CPoint((::GetSystemMetrics(SM_CXFULLSCREEN) - m_size.cx) / 2,
                       (::GetSystemMetrics(SM_CYFULLSCREEN) - m_size.cy) / 2);
    }
    if ((m_dwFlags & SPLASH_CENTER_PARENT) && m_pParent != NULL && m_pParent->GetSafeHwnd() != NULL) {
        CRect rc;
        m_pParent->GetWindowRect(&rc);
        m_pos = CPoint(rc.left + (rc.Width() - m_size.cx) / 2, rc.top + (rc.Height() - m_size.cy) / 2);
    }
    Redraw();
}

void CSplashScreen::AddText(const Gdiplus::Font* pFont, const Gdiplus::RectF& rcLayout, const Gdiplus::Color& color,
                            LPCTSTR lpszText, int nAlignment)
{
    _STRUCT_TEXT_RECT* pText = new _STRUCT_TEXT_RECT;
    pText->pFont = pFont != NULL ? pFont->Clone() : NULL;
    pText->rcLayout = rcLayout;
    pText->color = color;
    pText->strText = lpszText != NULL ? lpszText : "";
    pText->nAlignment = nAlignment;
    int nItem = (int)m_aTexts.Add(pText);
    if (pText->pFont == NULL)
        SetDefaultFont(nItem);
}

void CSplashScreen::SetText(int nItem, LPCTSTR lpszText, BOOL bRedraw)
{
    if (nItem < 0 || nItem >= m_aTexts.GetSize())
        return;
    m_aTexts[nItem]->strText = lpszText != NULL ? lpszText : "";
    if (bRedraw)
        Redraw();
}

CString CSplashScreen::GetText(int nItem) const
{
    return nItem >= 0 && nItem < m_aTexts.GetSize() ? m_aTexts[nItem]->strText : CString();
}

void CSplashScreen::SetDefaultFont(int nItem)
{
    if (nItem < 0 || nItem >= m_aTexts.GetSize())
        return;
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    WCHAR szFace[LF_FACESIZE] = L"";
    ::MultiByteToWideChar(CP_ACP, 0, lf.lfFaceName, -1, szFace, LF_FACESIZE);
    delete m_aTexts[nItem]->pFont;
    m_aTexts[nItem]->pFont = new Gdiplus::Font(szFace, 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
}

void CSplashScreen::SetIcon(HICON hIcon)
{
    m_hIcon = hIcon;
    Redraw();
}

void CSplashScreen::Redraw()
{
    if (m_pfnUpdateLayeredWindow == NULL || m_pImage == NULL || GetSafeHwnd() == NULL)
        return;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    POINT ptPos = {rcWnd.left, rcWnd.top};
    SIZE size = {(LONG)m_pImage->GetWidth(), (LONG)m_pImage->GetHeight()};
    if (size.cx <= 0 || size.cy <= 0)
        return;
    Gdiplus::Bitmap bitmap(size.cx, size.cy, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        g.DrawImage(m_pImage, 0, 0, size.cx, size.cy);
        for (INT_PTR i = 0; i < m_aTexts.GetSize(); ++i) {
            const _STRUCT_TEXT_RECT* pText = m_aTexts[i];
            Gdiplus::StringFormat format;
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            format.SetAlignment((Gdiplus::StringAlignment)pText->nAlignment);
            Gdiplus::SolidBrush brush(pText->color);
            int nLen = ::MultiByteToWideChar(CP_ACP, 0, pText->strText, -1, NULL, 0);
            std::vector<WCHAR> wide(nLen > 0 ? nLen : 1, L'\0');
            ::MultiByteToWideChar(CP_ACP, 0, pText->strText, -1, wide.data(), (int)wide.size());
            g.DrawString(wide.data(), -1, pText->pFont, pText->rcLayout, &format, &brush);
        }
    }
    HBITMAP hBitmap = NULL;
    if (bitmap.GetHBITMAP(Gdiplus::Color(0, 0, 0), &hBitmap) != Gdiplus::Ok || hBitmap == NULL)
        return;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    if (m_hIcon != NULL)
        ::DrawIconEx(hMem, 29, 35, m_hIcon, 48, 48, 0, NULL, DI_NORMAL);
    POINT ptSrc = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_nAlpha, AC_SRC_ALPHA};
    m_pfnUpdateLayeredWindow(m_hWnd, hScreen, &ptPos, &size, hMem, &ptSrc, 0, &blend, ULW_ALPHA);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
    ::DeleteObject(hBitmap);
}

void CSplashScreen::FadeInSteps(UINT nFadeIn, UINT nStep, CDWordArray& steps)
{
    steps.RemoveAll();
    steps.Add(0);
    // The step time must not exceed the fade time; a zero quotient would never end.
    UINT nCount = nStep != 0 ? nFadeIn / nStep : 0;
    if (nCount != 0) {
        int nDelta = 255 / (int)nCount;
        for (int nNext = nDelta; nNext < 255; nNext += nDelta)
            steps.Add((DWORD)nNext);
    }
    steps.Add(255);
}

void CSplashScreen::Show()
{
    if (m_pfnUpdateLayeredWindow == NULL || GetSafeHwnd() == NULL)
        return;
    SetWindowPos(NULL, m_pos.x, m_pos.y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_dwFlags & SPLASH_FADEIN) {
        CDWordArray steps;
        FadeInSteps(m_nFadeIn, m_nStep, steps);
        for (INT_PTR i = 0; i + 1 < steps.GetSize(); ++i) {
            m_nAlpha = (BYTE)steps[i];
            Redraw();
            if (i == 0)
                ShowWindow(SW_SHOWNOACTIVATE);
            else
                FadePause(m_nStep);
        }
    }
    // Full strength, also after an earlier fade-out of this object.
    m_nAlpha = 255;
    Redraw();
    ShowWindow(SW_SHOWNOACTIVATE);
    if (m_nDisplayTime != 0)
        m_nTimer = SetTimer(IDT_DISPLAY, m_nDisplayTime, NULL);
}

void CSplashScreen::Hide()
{
    if (GetSafeHwnd() == NULL) {
        // Texts added to a splash whose window was never made go as well.
        DeleteTexts();
        m_pImage = NULL;
        return;
    }
    // A step time longer than the fade time would divide by zero.
    if ((m_dwFlags & SPLASH_FADEOUT) && m_nStep != 0 && m_nFadeOut / m_nStep != 0) {
        int nDelta = 255 / (int)(m_nFadeOut / m_nStep);
        while (nDelta < m_nAlpha) {
            m_nAlpha = (BYTE)(m_nAlpha - nDelta);
            Redraw();
            FadePause(m_nStep);
        }
        m_nAlpha = 0;
        Redraw();
    }
    DeleteTexts();
    m_pImage = NULL;
    DestroyWindow();
}

void CSplashScreen::FadePause(UINT nStep)
{
    ::Sleep(nStep);
}

void CSplashScreen::DeleteTexts()
{
    for (INT_PTR i = 0; i < m_aTexts.GetSize(); ++i) {
        delete m_aTexts[i]->pFont;
        delete m_aTexts[i];
    }
    m_aTexts.RemoveAll();
}

void CSplashScreen::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_DISPLAY) {
        KillTimer(IDT_DISPLAY);
        m_nTimer = 0;
        Hide();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CSplashScreen::OnDestroy()
{
    if (m_nTimer != 0) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    DeleteTexts();
    CWnd::OnDestroy();
}

LRESULT CSplashScreen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_dwFlags & SPLASH_CLOSE_ON_INPUT) {
        switch (message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
            case WM_NCRBUTTONDOWN:
            case WM_NCMBUTTONDOWN: Hide(); return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
