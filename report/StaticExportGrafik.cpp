/*
 * Holds a document, a measurement, a node, a graphics kind and its options, and paints them into a
 * static control. SetContent stores the values and invalidates the window when one of them
 * differs. On the next paint, OnPaint asks GetHinweis whether there is an obstacle. An empty hint
 * lets the drawing hook g_pfnExportVorschau run, any other hint is written centred in grey
 * instead.
 */
#include "report/StaticExportGrafik.h"

#include "base/StringEx.h"
#include "model/VELKDoc.h"
#include "report/ExportSheet.h"
#include "widgets/MemDC.h"

#include <gdiplus.h>
#include <string>

using namespace Gdiplus;

IMPLEMENT_DYNAMIC(CStaticExportGrafik, CStatic)

BEGIN_MESSAGE_MAP(CStaticExportGrafik, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CStaticExportGrafik::CStaticExportGrafik() : m_pDoc(NULL), m_nArt(0), m_nMessungID(-1), m_nTeilnehmer(-1)
{
    // SetContent compares the options bytewise, so every byte, padding included, needs a defined
    // value from the start.
    memset(&m_Optionen, 0, sizeof(m_Optionen));
}

void CStaticExportGrafik::SetContent(CVELKDoc* pDoc, int nMessungID, int nTeilnehmer, int nArt,
                                     const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& optionen, LPCTSTR pszBereich)
{
    const CString strBereich = pszBereich != NULL ? pszBereich : "";
    // Setting the same content again returns here without a repaint. A null pszBereich counts as
    // the empty string.
    if (pDoc == m_pDoc && nMessungID == m_nMessungID && nTeilnehmer == m_nTeilnehmer && nArt == m_nArt
        && memcmp(&optionen, &m_Optionen, sizeof(m_Optionen)) == 0 && strBereich == m_strBereich)
        return;
    m_pDoc = pDoc;
    m_nMessungID = nMessungID;
    m_nTeilnehmer = nTeilnehmer;
    m_nArt = nArt;
    m_Optionen = optionen;
    m_strBereich = strBereich;
    // Before the window exists the values are only stored; Invalidate needs a window handle.
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

CString CStaticExportGrafik::GetHinweis() const
{
    // A missing measurement takes precedence over the checks for the graphics kind.
    if (m_nMessungID == -1)
        return CString(CStringEx(573));
    const UINT nKeineDaten = 576;
    switch (m_nArt) {
        case 2:
            return m_pDoc != NULL && m_pDoc->CanExportQualitaetswert(TRUE) ? CString() : CString(CStringEx(nKeineDaten));
        case 3:
            if (m_nTeilnehmer == -1)
                return m_strBereich + " " + CString(CStringEx(591));
            return m_pDoc != NULL && m_pDoc->HasStoerabstandDatenEinTeilnehmer(TRUE) ? CString()
                                                                                     : CString(CStringEx(nKeineDaten));
        case 4:
            return m_pDoc != NULL && m_pDoc->CanExportOnlineTrigger(TRUE) ? CString() : CString(CStringEx(nKeineDaten));
        default: return CString();
    }
}

void CStaticExportGrafik::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    CMemoryDC dc(&dcPaint, rc, rc, MM_ISOTROPIC, NULL);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    Graphics g(dc.GetSafeHdc());
    Pen rahmen(Color(255, 120, 120, 120), 1.0f);
    g.DrawRectangle(&rahmen, 0, 0, w - 1, h - 1);
    const CString strHinweis = GetHinweis();
    // A kind outside 2 to 4 also yields an empty hint, so it needs its own range check; the field
    // then shows just its frame.
    const BOOL bGrafik = strHinweis.IsEmpty() && m_nArt >= 2 && m_nArt <= 4;
    // The views draw the graphics over the frame where they reach it.
    if (bGrafik && g_pfnExportVorschau != NULL) {
        // GDI+ may still hold the frame in its batch. It has to reach the DC before the hook draws
        // on the same DC, otherwise the frame could land on top of the graphics.
        g.Flush(FlushIntentionSync);
        g_pfnExportVorschau(&dc, m_nArt, rc, m_pDoc, m_nMessungID, m_nTeilnehmer, m_Optionen);
    }
    if (!strHinweis.IsEmpty()) {
        // DrawString takes UTF-16. With an explicit source length MultiByteToWideChar writes no
        // terminator, so its return value is the text length; the extra element keeps the buffer
        // non-empty.
        std::wstring strText(strHinweis.GetLength() + 1, L'\0');
        strText.resize(::MultiByteToWideChar(CP_ACP, 0, strHinweis, strHinweis.GetLength(), &strText[0],
                                             (int)strText.size()));
        FontFamily familie(L"Tahoma");
        Font schrift(&familie, 11.0f, FontStyleRegular, UnitPixel);
        SolidBrush grau(Color(255, 128, 128, 128));
        StringFormat format;
        format.SetAlignment(StringAlignmentCenter);
        format.SetLineAlignment(StringAlignmentCenter);
        g.DrawString(strText.c_str(), (INT)strText.size(), &schrift, RectF(0, 0, (REAL)w, (REAL)h), &format, &grau);
    }
}
