// The notice windows of the views: view 3's progress window while all nodes
// are measured in turn and view 4's note of a sent e-mail. They are the
// application's splash window; the views reach it only through the hooks
// below.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>

// A text line of a notice window: Tahoma of fPixel pixels, bold or regular,
// in rc (pixels of the picture), centred.
struct VIEW_HINWEIS_TEXT
{
    float fPixel;
    BOOL bFett;
    Gdiplus::RectF rc;
    Gdiplus::Color color;
    CString strText;
};

// One shown notice window; deleting it destroys a window that still exists.
class CViewHinweisFenster
{
public:
    virtual ~CViewHinweisFenster() {}
    // The window exists (it closes itself after its display time or a click).
    virtual BOOL IsOffen() const = 0;
    virtual void SetText(int nItem, LPCTSTR pszText, BOOL bRedraw) = 0;
    // Fades out and destroys the window.
    virtual void Schliessen() = 0;
};

// Settings of a notice window: flags and fade times as the splash window
// takes them (fade in 0x01, fade out 0x02, shadow 0x04, centred on the parent
// 0x10, closed by a key or click 0x20); display time in ms, 0: until closed.
struct VIEW_HINWEIS
{
    CWnd* pParent;
    UINT nAnzeigeZeit;
    DWORD dwFlags;
    UINT nFadeIn, nFadeOut, nSchritt;
    Gdiplus::Image* pBild;
    HICON hIcon;
    const VIEW_HINWEIS_TEXT* pTexte;
    int nTexte;
};

// Creates and shows a notice window; the caller owns the result. Installed
// by the application at start-up (app/shell/ViewsHinweis.cpp); NULL, or a
// NULL result: no window is shown.
extern CViewHinweisFenster* (*g_pfnViewHinweisZeigen)(const VIEW_HINWEIS& hinweis);

// Sends the e-mail of a trigger event with the active view's picture
// (CVELKApp::SendScreenshotMail) and gives the configured recipient; TRUE
// when it was sent. Installed by the application at start-up; NULL: no
// mail is sent (FALSE).
extern BOOL (*g_pfnViewScreenshotMail)(CString& strEmpfaenger);

// Lets the info bar's two monitoring switches follow the project's bus-load
// and error-frame recording flags after view 1 changed them
// (CVELKDialogBarDlg::UpdateMonitorButtons). Installed by the application at
// start-up; NULL: nothing follows.
extern void (*g_pfnViewMonitorButtons)();

// Lets the info bar take over the document (CAN-type logo and monitoring
// switches; CVELKDialogBarDlg::UpdateFromDocument) when view 1 takes a new
// or opened project. Installed by the application at start-up; NULL: nothing.
extern void (*g_pfnViewInfoBarDocument)();

// Passes view 1's update on to the info bar (CVELKDialogBar::OnUpdate) with
// the same arguments. Installed by the application at start-up; NULL: nothing.
extern void (*g_pfnViewInfoBarUpdate)(CView* pSender, LPARAM lHint, CObject* pHint);

// A view's notice window with the views' picture (PNG 300) and the
// program's icon (101 at 48 x 48), both loaded at construction.
class CViewHinweis
{
public:
    CViewHinweis();
    ~CViewHinweis();

    // Shows a new window (an open one is closed first); FALSE when none is shown.
    BOOL Zeigen(CWnd* pParent, UINT nAnzeigeZeit, DWORD dwFlags, UINT nFade, const VIEW_HINWEIS_TEXT* pTexte,
                int nTexte);
    BOOL IsOffen() const;
    void SetText(int nItem, LPCTSTR pszText, BOOL bRedraw);
    void Schliessen();
    // Destroys the window at once (no fading).
    void Zerstoeren();

private:
    CViewHinweisFenster* m_pFenster;
    Gdiplus::Bitmap* m_pBild;
    HICON m_hIcon;
};
