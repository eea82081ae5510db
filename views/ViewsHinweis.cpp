// The views' notice windows through the application's hooks.
#include "views/ViewsHinweis.h"

#include "views/ViewsResource.h"
#include "widgets/GdiPlusBitmap.h"

CViewHinweisFenster* (*g_pfnViewHinweisZeigen)(const VIEW_HINWEIS& hinweis) = NULL;
BOOL (*g_pfnViewScreenshotMail)(CString& strEmpfaenger) = NULL;
void (*g_pfnViewMonitorButtons)() = NULL;
void (*g_pfnViewInfoBarDocument)() = NULL;
void (*g_pfnViewInfoBarUpdate)(CView* pSender, LPARAM lHint, CObject* pHint) = NULL;

CViewHinweis::CViewHinweis() : m_pFenster(NULL), m_pBild(NULL), m_hIcon(NULL)
{
    CGdiPlusBitmapResource bild;
    // The clone gives this object a picture of its own, as bild goes out of scope with the
    // constructor; a failed load leaves m_pBild NULL.
    if (bild.Load(IDB_VIEWS_HINWEIS, "PNG"))
        m_pBild = bild.GetBitmap()->Clone(0, 0, (INT)bild.GetBitmap()->GetWidth(), (INT)bild.GetBitmap()->GetHeight(),
                                          PixelFormat32bppARGB);
    // Loaded without LR_SHARED, so the icon belongs to this object and the destructor has to free
    // it.
    m_hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_VIEWS_PROGRAMM), IMAGE_ICON, 48, 48, 0);
}

CViewHinweis::~CViewHinweis()
{
    // The window goes first, as it was handed pointers to the picture and the icon.
    delete m_pFenster;
    delete m_pBild;
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
}

BOOL CViewHinweis::Zeigen(CWnd* pParent, UINT nAnzeigeZeit, DWORD dwFlags, UINT nFade, const VIEW_HINWEIS_TEXT* pTexte,
                          int nTexte)
{
    if (m_pFenster != NULL && m_pFenster->IsOffen())
        m_pFenster->Schliessen();
    delete m_pFenster;
    // Cleared before the hook is tested, so the early return leaves no dangling pointer for
    // IsOffen or the destructor.
    m_pFenster = NULL;
    if (g_pfnViewHinweisZeigen == NULL)
        return FALSE;
    const VIEW_HINWEIS hinweis = {pParent, nAnzeigeZeit, dwFlags, nFade, nFade, 25, m_pBild, m_hIcon, pTexte, nTexte};
    m_pFenster = g_pfnViewHinweisZeigen(hinweis);
    return m_pFenster != NULL;
}

BOOL CViewHinweis::IsOffen() const
{
    return m_pFenster != NULL && m_pFenster->IsOffen();
}

void CViewHinweis::SetText(int nItem, LPCTSTR pszText, BOOL bRedraw)
{
    if (IsOffen())
        m_pFenster->SetText(nItem, pszText, bRedraw);
}

// Keeps m_pFenster after closing; the object is freed by the next Zeigen, by Zerstoeren or by the
// destructor.
void CViewHinweis::Schliessen()
{
    if (IsOffen())
        m_pFenster->Schliessen();
}

void CViewHinweis::Zerstoeren()
{
    delete m_pFenster;
    m_pFenster = NULL;
}
