/*
 * Draws a static control from its own copy of the text and an optional GDI+ picture, and builds a
 * clickable link on top of it. Setters that change what is seen end in Refresh, which throws away
 * the cached picture and invalidates the control; OnPaint then rebuilds the cache and draws
 * background, picture and text in that order. The link adds an underlined font, a window fitted to
 * its text, a tooltip, and mouse and keyboard handlers that lead to FollowLink and from there to
 * GotoURL. The link cursor and the opening hook are static, so the links share them.
 */
#include "widgets/StaticPlus.h"

#include <afxgdiscope.h>

#include <shellapi.h>

#include "toolkit/windows/ExtResizable.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/UxThemeDLL.h"

IMPLEMENT_DYNCREATE(CStaticPlus, CStatic)
IMPLEMENT_DYNAMIC(CHyperLink, CStaticPlus)

BEGIN_MESSAGE_MAP(CStaticPlus, CStatic)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CStaticPlus::CStaticPlus() : m_bThemedBackground(FALSE), m_bScaleToFit(TRUE), m_pCachedBitmap(NULL)
{}

CStaticPlus::~CStaticPlus()
{
    delete m_pCachedBitmap;
}

// Painting uses m_strText, not the window text, so the text from the dialog template is copied
// here. CHyperLink's override relies on this having run before it looks at m_strText.
void CStaticPlus::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    GetWindowText(m_strText);
}

int CStaticPlus::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    int n = CStatic::OnCreate(lpCreateStruct);
    // A control created (not subclassed) gets its window text only now.
    if (m_strText.IsEmpty())
        GetWindowText(m_strText);
    return n;
}

void CStaticPlus::SetText(LPCTSTR lpszText)
{
    if (m_strText == lpszText)
        return;
    m_strText = lpszText;
    Refresh();
}

// Copies the picture into a 32-bit bitmap with alpha, so the caller keeps its own image. NULL does
// not remove the present picture; it only causes a redraw.
void CStaticPlus::SetImage(Gdiplus::Image* pImage)
{
    if (pImage != NULL) {
        Gdiplus::Bitmap* pBitmap = new Gdiplus::Bitmap(pImage->GetWidth(), pImage->GetHeight(), PixelFormat32bppARGB);
        {
            // The width and height are given because GDI+ would otherwise scale by the image's
            // resolution. The inner block ends the Graphics object before the bitmap is handed on.
            Gdiplus::Graphics g(pBitmap);
            g.DrawImage(pImage, 0, 0, (INT)pImage->GetWidth(), (INT)pImage->GetHeight());
        }
        m_Image.Adopt(pBitmap);
    }
    Refresh();
}

BOOL CStaticPlus::LoadImage(UINT nID, LPCTSTR lpszType, HMODULE hModule)
{
    return LoadInto(m_Image, nID, lpszType, hModule);
}

BOOL CStaticPlus::LoadDisabledImage(UINT nID, LPCTSTR lpszType, HMODULE hModule)
{
    return LoadInto(m_ImageDisabled, nID, lpszType, hModule);
}

BOOL CStaticPlus::LoadInto(CGdiPlusBitmapResource& image, UINT nID, LPCTSTR lpszType, HMODULE hModule)
{
    BOOL b = image.Load(nID, lpszType, hModule);
    Refresh();
    return b;
}

void CStaticPlus::SetScaleToFit(BOOL bScale)
{
    if (bScale == m_bScaleToFit)
        return;
    m_bScaleToFit = bScale;
    Refresh();
}

// Both values are reduced to true or false before the comparison, since a BOOL may hold another
// non-zero number. A change needs Refresh because the enabled and disabled states have different
// pictures and the cache holds just one. The result is the request itself, not the former state
// that CWnd reports.
BOOL CStaticPlus::EnableWindow(BOOL bEnable)
{
    BOOL bEnabled = IsWindowEnabled();
    if ((bEnabled != FALSE) == (bEnable != FALSE))
        return bEnable;
    CStatic::EnableWindow(bEnable);
    Refresh();
    return bEnable;
}

// The cached picture must go even when there is no window yet, so that the first paint builds it
// from the current settings. The parent's area under the control is invalidated too, because
// without a themed background OnPaint draws straight over what is already there, and old text or
// picture would show through.
void CStaticPlus::Refresh()
{
    delete m_pCachedBitmap;
    m_pCachedBitmap = NULL;
    if (GetSafeHwnd() == NULL)
        return;
    CWnd* pParent = GetParent();
    if (pParent != NULL) {
        CRect rc;
        GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        pParent->InvalidateRect(&rc, TRUE);
    }
    Invalidate(TRUE);
}

void CStaticPlus::OnSysColorChange()
{
    CStatic::OnSysColorChange();
    Refresh();
}

// Scales by the smaller of the two ratios, so the picture keeps its proportions and fits inside
// the client area. A 400x100 picture in a 200x200 control gives min(0.5, 2) = 0.5, hence 200x50;
// with SS_CENTERIMAGE it moves down by (200 - 50) / 2 = 75. A disabled control without a disabled
// picture gets an empty rectangle: the enabled one is not used in its place.
CRect CStaticPlus::GetImageRect() const
{
    const CGdiPlusBitmapResource& image = IsWindowEnabled() ? m_Image : m_ImageDisabled;
    if (image.IsEmpty() || GetSafeHwnd() == NULL)
        return CRect(0, 0, 0, 0);
    CRect rcClient;
    GetClientRect(&rcClient);
    double w = image.GetBitmap()->GetWidth(), h = image.GetBitmap()->GetHeight();
    if (m_bScaleToFit && w > 0 && h > 0) {
        double f = min(rcClient.Width() / w, rcClient.Height() / h);
        w *= f;
        h *= f;
    }
    CRect rc(0, 0, (int)w, (int)h);
    DWORD dwStyle = GetStyle();
    if ((dwStyle & SS_CENTERIMAGE) != 0)
        rc.OffsetRect(0, (rcClient.Height() - rc.Height()) / 2);
    if ((dwStyle & SS_RIGHTJUST) != 0)
        rc.OffsetRect(rcClient.Width() - rc.Width(), 0);
    return rc;
}

// Works in the control's pixels on whatever target it is given: the off-screen layer for the
// screen, or the printer's graphics directly.
void CStaticPlus::DrawImage(Gdiplus::Graphics& graphics)
{
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    const CGdiPlusBitmapResource& image = IsWindowEnabled() ? m_Image : m_ImageDisabled;
    if (image.IsEmpty())
        return;
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    CRect rc = GetImageRect();
    graphics.DrawImage(image.GetBitmap(), rc.left, rc.top, rc.Width(), rc.Height());
}

// Saving and restoring the DC undoes the clipping done here, both to rect and around child areas,
// which would otherwise also cut the picture and text drawn next. The solid fill covers both an
// unthemed dialog background and a paint manager that reports it painted nothing.
void CStaticPlus::PaintToolkitBackground(CDC* pDC, const CRect& rect)
{
    int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    bool bPainted = false;
    if (pPM->IsDialogBkgndThemed(this)) {
        CExtWSBackground::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
        bPainted = pPM->PaintDockerBkgndOrFill(true, *pDC, this);
    }
    if (!bPainted)
        pDC->FillSolidRect(&rect, pPM->GetColor(1000, this));
    pDC->RestoreDC(nSaved);
}

// Translates the static styles into DrawText flags. The type is a number within SS_TYPEMASK, not a
// set of bits, so it is compared as a whole. SS_CENTER with SS_CENTERIMAGE yields DT_CENTER,
// DT_VCENTER and DT_SINGLELINE without word wrap; plain SS_LEFT yields DT_WORDBREAK.
UINT CStaticPlus::GetDrawTextFormat() const
{
    DWORD dwStyle = GetStyle();
    UINT nFormat = DT_EXPANDTABS;
    if ((dwStyle & SS_TYPEMASK) == SS_CENTER)
        nFormat |= DT_CENTER;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so the two are set as a pair.
    if ((dwStyle & SS_CENTERIMAGE) != 0)
        nFormat |= DT_VCENTER | DT_SINGLELINE;
    // Multi-line labels wrap at words as the system's statics do; without it
    // a long explanation is cut off at the control's right edge.
    const DWORD dwType = dwStyle & SS_TYPEMASK;
    if ((dwType == SS_LEFT || dwType == SS_CENTER || dwType == SS_RIGHT) && (nFormat & DT_SINGLELINE) == 0
        && (dwStyle & SS_ELLIPSISMASK) == 0)
        nFormat |= DT_WORDBREAK;
    if ((GetExStyle() & WS_EX_RIGHT) != 0)
        nFormat |= DT_RIGHT;
    switch (dwStyle & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS: nFormat |= DT_END_ELLIPSIS; break;
        case SS_PATHELLIPSIS: nFormat |= DT_PATH_ELLIPSIS; break;
        case SS_WORDELLIPSIS: nFormat |= DT_WORD_ELLIPSIS; break;
        default: break;
    }
    return nFormat;
}

// Draws from back to front: background, picture, text. The GDI+ Graphics lives in its own block so
// that it has let go of the DC before plain GDI draws the text.
void CStaticPlus::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_bThemedBackground)
        PaintToolkitBackground(&dc, rc);
    {
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        if (dc.IsPrinting())
            DrawImage(graphics);
        else if (rc.Width() > 0 && rc.Height() > 0) {
            // A cached bitmap fits only the display format it was made for. If drawing it fails,
            // it is deleted and the second pass builds one for the current device; if that fails
            // as well, the loop ends with a NULL cache and the next paint starts afresh.
            for (int nTry = 0; nTry < 2; nTry++) {
                if (m_pCachedBitmap == NULL) {
                    // The layer is only needed while the CachedBitmap is made from it. Its
                    // premultiplied alpha format keeps transparent parts of the picture
                    // transparent over the background.
                    Gdiplus::Bitmap layer(rc.Width(), rc.Height(), PixelFormat32bppPARGB);
                    Gdiplus::Graphics g(&layer);
                    DrawImage(g);
                    m_pCachedBitmap = new Gdiplus::CachedBitmap(&layer, &graphics);
                }
                if (graphics.DrawCachedBitmap(m_pCachedBitmap, 0, 0) == Gdiplus::Ok)
                    break;
                delete m_pCachedBitmap; // made for another screen: once more
                m_pCachedBitmap = NULL;
            }
        }
    }

    CFont* pFont = GetFont();
    CScopedSelect selFont(dc.GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
    UINT nFormat = GetDrawTextFormat();
    BOOL bEnabled = IsWindowEnabled();
    // The dark looks answer a light text colour for labels; the system's button text would be dark on dark.
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    COLORREF clrText = pPM != nullptr ? pPM->GetControlTextColor(&dc, bEnabled != FALSE, false, false, false, this)
                                      : (COLORREF)-1;
    // On a light background (a tree sheet's page shows its frame's face) that light text would not read: the
    // parent's colour answer, as for the system's statics, keeps the background it painted under this label.
    if (clrText != (COLORREF)-1 && !m_bThemedBackground && GetParent() != NULL) {
        // The parent's handler may change the text colour, background mode and brush origin of
        // this DC. They are restored afterwards, because only the effect of the answer on the
        // colour test below is wanted, not those settings.
        int nSaved = dc.SaveDC();
        GetParent()->SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.GetSafeHdc(), (LPARAM)m_hWnd);
        dc.RestoreDC(nSaved);
        if (!CExtWSBackground::ReadsBetterOnPaintedBackground(clrText, ::GetSysColor(COLOR_BTNTEXT), m_hWnd))
            clrText = (COLORREF)-1;
    }
    CUxThemeDLL& theme = g_UxTheme;
    // A theme is opened only if no toolkit colour is left in clrText. The text is therefore drawn
    // in one of three ways: in the toolkit's colour, by the visual style, or in system colours.
    HTHEME hTheme = clrText == (COLORREF)-1 && theme.IsVisualStyles() ? theme.OpenThemeData(m_hWnd, L"BUTTON") : NULL;
    if (clrText != (COLORREF)-1) {
        int nOldMode = dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(clrText);
        dc.DrawText(m_strText, &rc, nFormat);
        dc.SetBkMode(nOldMode);
    } else if (hTheme != NULL) {
        theme.DrawThemeText(hTheme, dc.GetSafeHdc(), BP_PUSHBUTTON, bEnabled ? PBS_NORMAL : PBS_DISABLED,
                            CThemeText(m_strText), -1, nFormat, 0, &rc);
        theme.CloseThemeData(hTheme);
    } else {
        int nOldMode = dc.SetBkMode(TRANSPARENT);
        if (bEnabled) {
            dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
            dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
            dc.DrawText(m_strText, &rc, nFormat);
        } else {
            // Engraved look for disabled text: a highlight copy one pixel right and down, then the
            // shadow copy over it. In the reverse order the highlight would cover the darker text.
            CRect rcShift(rc);
            rcShift.OffsetRect(1, 1);
            dc.SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
            dc.DrawText(m_strText, &rcShift, nFormat);
            dc.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
            dc.DrawText(m_strText, &rc, nFormat);
        }
        dc.SetBkMode(nOldMode);
    }
}

/////////////////////////////////////////////////////////////////////////////
// CHyperLink

const COLORREF CHyperLink::g_clrLink = RGB(0, 0, 255);
const COLORREF CHyperLink::g_clrActive = RGB(0, 128, 128);
const COLORREF CHyperLink::g_clrVisited = RGB(128, 0, 128);
const COLORREF CHyperLink::g_clrHover = RGB(255, 0, 0);
// Loaded once by SetDefaultCursor and then used by the links in common, so a single link must not
// destroy it.
HCURSOR CHyperLink::g_hLinkCursor = NULL;
INT_PTR (*CHyperLink::g_pfnOpenURL)(LPCTSTR lpszURL, int nShowCmd) = NULL;

BEGIN_MESSAGE_MAP(CHyperLink, CStaticPlus)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CHyperLink::CHyperLink() : m_bActive(FALSE), m_bHover(FALSE), m_bVisited(FALSE), m_dwOptions(HLO_DEFAULT)
{}

CHyperLink::~CHyperLink()
{
    m_LinkFont.DeleteObject();
}

// Text and address stand in for each other when one is empty, so a link needs only one of them.
// The underline option is read here, so SetOptions must come before the window is attached for it
// to take effect.
void CHyperLink::PreSubclassWindow()
{
    CStaticPlus::PreSubclassWindow();
    if (m_strURL.IsEmpty())
        m_strURL = m_strText;
    if (m_strText.IsEmpty())
        m_strText = m_strURL;
    CFont* pFont = GetFont();
    if (pFont != NULL) {
        // Starts from the control's current font, so the link differs from it only in the
        // underline. SetFont does not take the font over: m_LinkFont has to live as long as the
        // window uses it.
        LOGFONT lf = {};
        pFont->GetLogFont(&lf);
        lf.lfUnderline = (m_dwOptions & HLO_UNDERLINE) != 0;
        m_LinkFont.DeleteObject();
        if (m_LinkFont.CreateFontIndirect(&lf))
            SetFont(&m_LinkFont, TRUE);
        AdjustWindowSize();
    } else
        m_dwOptions &= ~HLO_AUTOSIZE;
    if ((m_dwOptions & HLO_PLATFORMCURSOR) == 0)
        SetDefaultCursor();
    CRect rc;
    // Taken after AdjustWindowSize, so the tooltip's area is the fitted one. SetURL finds the tool
    // again by the id 1 given here.
    GetClientRect(&rc);
    if (m_ToolTip.Create(this))
        m_ToolTip.AddTool(this, m_strURL, &rc, 1);
}

// The tooltip does not see the link's mouse messages by itself; without this relay it would not
// appear.
BOOL CHyperLink::PreTranslateMessage(MSG* pMsg)
{
    if (m_ToolTip.GetSafeHwnd() != NULL)
        m_ToolTip.RelayEvent(pMsg);
    return CStaticPlus::PreTranslateMessage(pMsg);
}

// The control is hidden while its text and size change, so that the parent repaints the area a
// shorter text gives up. Does nothing before the window exists.
void CHyperLink::SetLinkText(LPCTSTR lpszText)
{
    if (GetSafeHwnd() == NULL)
        return;
    ShowWindow(SW_HIDE);
    SetText(lpszText);
    AdjustWindowSize();
    ShowWindow(SW_SHOW);
}

// An address set before the window exists is kept, and PreSubclassWindow uses it for the tooltip
// and, if need be, as the text.
void CHyperLink::SetURL(LPCTSTR lpszURL)
{
    m_strURL = lpszURL;
    if (GetSafeHwnd() == NULL)
        return;
    ShowWindow(SW_HIDE);
    AdjustWindowSize();
    if (m_ToolTip.GetSafeHwnd() != NULL)
        m_ToolTip.UpdateTipText(m_strURL, this, 1);
    ShowWindow(SW_SHOW);
}

// The first match wins: hover, active, visited, plain. HLO_DEFAULT is 0x15, that is 0x01 + 0x04 +
// 0x10: underline, autosize and take focus. Hovering thus changes nothing by default, a focused
// link answers g_clrActive even if visited, and g_clrVisited comes once it is no longer active.
COLORREF CHyperLink::GetLinkColor() const
{
    if (m_bHover && (m_dwOptions & HLO_HOVERCOLOR) != 0)
        return g_clrHover;
    if (m_bActive && (m_dwOptions & HLO_NOACTIVECOLOR) == 0)
        return g_clrActive;
    if (m_bVisited)
        return g_clrVisited;
    return g_clrLink;
}

void CHyperLink::FollowLink()
{
    GotoURL(m_strURL, SW_SHOW);
    m_bVisited = TRUE;
    Invalidate();
}

INT_PTR CHyperLink::GotoURL(LPCTSTR lpszURL, int nShowCmd)
{
    // A link opens web and mail addresses only: never a program or a file,
    // whatever text reached the control.
    CString strURL(lpszURL);
    // The lower-case copy serves only the prefix test; the address goes on unchanged, since its
    // path may depend on case. The prefix must stand at position 0, so a leading space is enough
    // for a refusal.
    CString strLower(strURL);
    strLower.MakeLower();
    bool bWeb =
        strLower.Find(_T("http://")) == 0 || strLower.Find(_T("https://")) == 0 || strLower.Find(_T("mailto:")) == 0;
    // A quote would end the quoted argument built for the fallback command below. The test comes
    // before the hook, so the hook too sees only addresses that passed.
    if (!bWeb || strURL.FindOneOf(_T("\"\r\n")) >= 0)
        return SE_ERR_ACCESSDENIED;
    if (g_pfnOpenURL != NULL)
        return g_pfnOpenURL(strURL, nShowCmd);
    // ShellExecute reports success by a value above 32. Otherwise the program registered for
    // ".htm" is looked up and started directly.
    INT_PTR nResult = (INT_PTR)::ShellExecute(NULL, _T("open"), strURL, NULL, NULL, nShowCmd);
    if (nResult > 32)
        return nResult;

    // The open command of the ".htm" class.
    TCHAR szValue[MAX_PATH + 1] = _T("");
    LONG cb = sizeof(szValue) - sizeof(TCHAR);
    LONG lError = ::RegQueryValue(HKEY_CLASSES_ROOT, _T(".htm"), szValue, &cb);
    if (lError != ERROR_SUCCESS)
        return lError;
    // The first query gives the class name, which leads to its command: "htmlfile" becomes
    // "htmlfile\shell\open\command".
    CString strKey = CString(szValue) + _T("\\shell\\open\\command");
    // The first query replaced cb with the length of its result, so the buffer size has to be set
    // again. One character is held back for the terminator.
    cb = sizeof(szValue) - sizeof(TCHAR);
    szValue[0] = 0;
    lError = ::RegQueryValue(HKEY_CLASSES_ROOT, strKey, szValue, &cb);
    if (lError != ERROR_SUCCESS)
        return lError;
    CString strCommand(szValue);
    // The quoted form is looked for first; finding the bare %1 inside it would leave an opening
    // quote behind. From viewer.exe "%1" remains viewer.exe, to which the quoted address is added.
    // Anything after the placeholder is dropped.
    int nPos = strCommand.Find(_T("\"%1\""));
    if (nPos < 0)
        nPos = strCommand.Find(_T("%1"));
    if (nPos >= 0)
        strCommand = strCommand.Left(nPos);
    strCommand.TrimRight();
    // Quoted, so that the address stays one argument.
    strCommand += _T(" \"") + strURL + _T("\"");
    // SE_ERR_OOM is 8, so callers that test for above 32 see a failure.
    if (strCommand.GetLength() >= 520)
        return SE_ERR_OOM;
    return (INT_PTR)::WinExec(strCommand, nShowCmd);
}

void CHyperLink::SetDefaultCursor()
{
    if (g_hLinkCursor != NULL)
        return;
    TCHAR szDir[MAX_PATH + 1] = _T("");
    if (::GetWindowsDirectory(szDir, MAX_PATH) > 0) {
        CString strPath = CString(szDir) + _T("\\winhlp32.exe");
        // Only its resources are wanted: mapped as data, no code runs.
        HMODULE hModule = ::LoadLibraryEx(strPath, NULL, LOAD_LIBRARY_AS_DATAFILE);
        if (hModule != NULL) {
            // The cursor belongs to the module and goes with it at FreeLibrary, so the link keeps
            // a copy.
            HCURSOR hCursor = ::LoadCursor(hModule, MAKEINTRESOURCE(106));
            if (hCursor != NULL)
                g_hLinkCursor = (HCURSOR)::CopyIcon(hCursor);
            ::FreeLibrary(hModule);
        }
    }
    // Without that cursor the link keeps the platform's.
}


// Shrinks or grows the window to the text on one line, holding the edge or centre that the style
// aligns to. For a 200x20 client area, a 6 pixel border each way and a text of 80x13, SS_CENTER
// moves the left edge by (200 - 80) / 2 = 60 and SS_CENTERIMAGE the top by (20 - 13) / 2 = 3; the
// window becomes 86x19.
void CHyperLink::AdjustWindowSize()
{
    if ((m_dwOptions & HLO_AUTOSIZE) == 0 || GetSafeHwnd() == NULL)
        return;
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    // MoveWindow expects a child's position in its parent's client coordinates.
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->ScreenToClient(&rcWnd);
    GetClientRect(&rcClient);
    int nBorderX = rcWnd.Width() - rcClient.Width(), nBorderY = rcWnd.Height() - rcClient.Height();
    CDC* pDC = GetDC();
    CFont* pFont = m_LinkFont.GetSafeHandle() != NULL ? &m_LinkFont : GetFont();
    CSize sz;
    {
        // The extent must be measured in the link's font, and the block puts the old font back
        // before the DC is released.
        CScopedSelect selFont(pDC->GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
        sz = pDC->GetTextExtent(m_strText);
    }
    ReleaseDC(pDC);
    CRect rc(rcWnd.left, rcWnd.top, rcWnd.left + rcClient.Width(), rcWnd.top + rcClient.Height());
    DWORD dwStyle = GetStyle();
    if ((dwStyle & SS_CENTERIMAGE) != 0) {
        int d = (rc.Height() - sz.cy) / 2;
        rc.top += d;
        rc.bottom = rc.top + sz.cy;
    } else
        rc.bottom = rc.top + sz.cy;
    if ((dwStyle & SS_TYPEMASK) == SS_CENTER) {
        int d = (rc.Width() - sz.cx) / 2;
        rc.left += d;
        rc.right = rc.left + sz.cx;
    } else if ((dwStyle & SS_TYPEMASK) == SS_RIGHT)
        rc.left = rc.right - sz.cx;
    else
        rc.right = rc.left + sz.cx;
    MoveWindow(rc.left, rc.top, rc.Width() + nBorderX, rc.Height() + nBorderY, TRUE);
}

HBRUSH CHyperLink::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(GetLinkColor());
    return (HBRUSH)Default();
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    if (g_hLinkCursor == NULL)
        return FALSE;
    ::SetCursor(g_hLinkCursor);
    return TRUE;
}

// The mouse is captured on the first move, because the move that leaves the control would
// otherwise go to another window and the hover state would stay on.
void CHyperLink::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        Invalidate();
        SetCapture();
    } else {
        CRect rc;
        GetClientRect(&rc);
        if (!rc.PtInRect(point)) {
            m_bHover = FALSE;
            ReleaseCapture();
            Invalidate();
        }
    }
    CStaticPlus::OnMouseMove(nFlags, point);
}

// SetFocus already sets m_bActive through OnSetFocus; the assignment below covers links without
// HLO_TAKEFOCUS. With HLO_FOLLOWONDOWN the press opens the address and the release does not open
// it again.
void CHyperLink::OnLButtonDown(UINT nFlags, CPoint point)
{
    if ((m_dwOptions & HLO_TAKEFOCUS) != 0)
        SetFocus();
    if ((m_dwOptions & HLO_FOLLOWONDOWN) != 0)
        FollowLink();
    m_bActive = TRUE;
    CStaticPlus::OnLButtonDown(nFlags, point);
}

// m_bActive comes from a press here or from the focus, so a button pressed elsewhere and released
// over a link with neither opens nothing.
void CHyperLink::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bActive && (m_dwOptions & HLO_FOLLOWONDOWN) == 0)
        FollowLink();
    CStaticPlus::OnLButtonUp(nFlags, point);
}

void CHyperLink::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE)
        FollowLink();
    else
        CStaticPlus::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CHyperLink::OnSetFocus(CWnd* pOldWnd)
{
    m_bActive = TRUE;
    Invalidate();
    CStaticPlus::OnSetFocus(pOldWnd);
}

void CHyperLink::OnKillFocus(CWnd* pNewWnd)
{
    m_bActive = FALSE;
    m_bHover = FALSE;
    Invalidate();
    CStaticPlus::OnKillFocus(pNewWnd);
}

// A static without SS_NOTIFY answers HTTRANSPARENT, which would send the mouse messages to the
// window behind it.
LRESULT CHyperLink::OnNcHitTest(CPoint)
{
    return HTCLIENT;
}
