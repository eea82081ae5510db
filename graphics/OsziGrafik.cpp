/*
 * Scales a recorded CAN frame to a plot of 640 x 112 pixels and paints it, either as decoded
 * fields behind the trace (logical) or as a trace over a time and voltage grid (physical).
 * SetParameter takes in the document's settings and the frame, and SetDaten hands on to Punkte,
 * which turns samples, fields and levels into pixel geometry that the drawing methods read. This
 * geometry depends on m_nZoom, m_nScroll and m_bExport, so Punkte must run after a change of one
 * of them and before the next drawing. OnMouseMessage changes zoom, scroll position, mode, marker
 * and measuring frame, and notifies the owner when the picture differs. For the marker and the
 * scroll thumb it tests against rectangles that the last drawing stored.
 */
#include "graphics/OsziGrafik.h"

#include <algorithm>
#include <initializer_list>

#include "device/VELKMessages.h"
#include "model/CANDaten.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
// Images in m_aBild: 0 log background, 1 phys background, 2..4 zoom-out, 5..7 zoom-in, 8..11 mode buttons.
const UINT s_anBild[12] = {IDB_OSZI_LOG,
                           IDB_OSZI_PHYS,
                           IDB_OSZI_ZOOMOUT,
                           IDB_OSZI_ZOOMOUT_HOVER,
                           IDB_OSZI_ZOOMOUT_GEDRUECKT,
                           IDB_OSZI_ZOOMIN,
                           IDB_OSZI_ZOOMIN_HOVER,
                           IDB_OSZI_ZOOMIN_GEDRUECKT,
                           IDB_OSZI_MODUS,
                           IDB_OSZI_MODUS_HOVER,
                           IDB_OSZI_MODUS_SEL,
                           IDB_OSZI_MODUS_SEL_HOVER};

// State 3 is pressed and state 1 is hover. The result is an offset that Draw adds to 2 (zoom-out)
// or 5 (zoom-in) to get the index in m_aBild.
int ZoomBild(int nZustand)
{
    return nZustand == 3 ? 2 : nZustand == 1 ? 1 : 0;
}

// A COLORREF holds red in its lowest byte and an ARGB holds blue there, so the channels are picked
// one by one: 0x000000FF (red) becomes 0xFFFF0000.
ARGB AusCOLORREF(COLORREF c)
{
    return Color::MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

// Grows the rectangle by d on each side, so the size grows by twice d: x 10 and width 20 with d 2
// give x 8 and width 24.
RectF Gross(const RectF& rc, REAL d)
{
    return RectF(rc.X - d, rc.Y - d, rc.Width + 2 * d, rc.Height + 2 * d);
}

// Adds four quarter arcs clockwise from the top left; GDI+ joins them with the straight sides by
// itself.
void RundesRechteck(GraphicsPath& path, REAL x, REAL y, REAL w, REAL h, REAL r)
{
    // A radius above half the shorter side would make the arcs overlap. The scroll thumb relies on
    // this limit: height 7.25 asks for a radius of 5.44 and gets 3.625, which makes its ends fully
    // round.
    r = std::min(r, std::min(w, h) / 2);
    // Arcs need a size above zero, so a radius of zero falls back to a plain rectangle.
    if (r <= 0) {
        path.AddRectangle(RectF(x, y, w, h));
        return;
    }
    path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
    path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
    path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
    path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    path.CloseFigure();
}

// Cuts trailing zeros after a decimal point: "12.50" becomes "12.5" and "3.00" becomes "3". It
// looks for '.', so it has to run before LocalizeDecimalPoint.
CString OhneNullen(CString s)
{
    // Without this test a whole number such as "100" would shrink to "1".
    if (s.Find('.') >= 0) {
        s.TrimRight('0');
        s.TrimRight('.');
    }
    return s;
}
} // namespace

COsziGrafik::COsziGrafik()
    : m_nZoom(2), m_nScroll(0), m_bThumbHover(0), m_bThumbDrag(0), m_nThumbOffset(0), m_nTrigger(-1), m_nVorlauf(642),
      m_nMarkeX(0xFFFF), m_bMarkeHover(0), m_bMarkeDrag(0), m_nMarkeOffset(0), m_bMessen(0), m_ptMessStart(0, 0),
      m_nModus(MODUS_LOGISCH), m_nZustand(ZUSTAND_LEER), m_bOhneAnzeige(0), m_bFeldHover(0), m_wPunkte(0),
      m_bStuffbits(0), m_nZoomOut(0), m_nZoomIn(0), m_nLog(2), m_nPhys(0), m_bLogSel(1), m_bPhysSel(0), m_pOwner(NULL),
      m_nCanTyp(1), m_nBaudrate(0), m_bExport(0), m_dLaufzeit(5.0), m_pDaten(NULL), m_pabPegel(NULL), m_bTooltip(FALSE)
{
    m_anMessRahmen[0] = m_anMessRahmen[1] = m_anMessRahmen[2] = m_anMessRahmen[3] = 0;
    // Both traces have room for OSZI_SAMPLES points, the limit at which the loop in Punkte stops.
    m_pA = new PointF[OSZI_SAMPLES];
    m_pB = new PointF[OSZI_SAMPLES];
    for (float& f : m_afPegelY)
        f = 0;
    for (int i = 0; i < OSZI_FELDER; i++) {
        m_aFeld[i].bValid = 0;
        m_aFeld[i].crFarbe = 0;
        m_abFeldSichtbar[i] = FALSE;
    }
    memset(m_abPegel, 0, sizeof(m_abPegel));
    m_rcMarke.SetRectEmpty();
    // Hit areas relative to the picture's top left corner. They must match the positions at which
    // Draw paints the button images.
    m_rcZoomOut.SetRect(690, 112, 710, 132);
    m_rcZoomIn.SetRect(713, 112, 733, 132);
    m_rcLog.SetRect(690, 10, 707, 27);
    m_rcPhys.SetRect(690, 30, 707, 47);
    m_rcTrack.SetRect(41, 124, 681, 131);
    LoadBitmaps();
}

COsziGrafik::~COsziGrafik()
{
    delete[] m_pA;
    delete[] m_pB;
}

void COsziGrafik::LoadBitmaps()
{
    for (int i = 0; i < 12; i++)
        m_aBild[i].Load(s_anBild[i], "PNG");
    OpakesBildAlsRGB(m_aBild[0]);
    OpakesBildAlsRGB(m_aBild[1]);
}

// FALSE as soon as one image is missing. Draw does not depend on this answer; it tests each image
// itself and leaves out a missing one.
BOOL COsziGrafik::HasBitmaps() const
{
    for (const CGdiPlusBitmapResource& bild : m_aBild)
        if (bild.GetBitmap() == NULL)
            return FALSE;
    return TRUE;
}

// A value other than MODUS_PHYSIKALISCH counts as logical, so exactly one of the two buttons is
// selected. In the button states, 2 means selected and 0 not selected; hovering adds 1.
void COsziGrafik::SetModus(int nModus)
{
    m_nModus = nModus == MODUS_PHYSIKALISCH ? MODUS_PHYSIKALISCH : MODUS_LOGISCH;
    m_bLogSel = m_nModus == MODUS_LOGISCH;
    m_bPhysSel = !m_bLogSel;
    m_nLog = m_bLogSel ? 2 : 0;
    m_nPhys = m_bPhysSel ? 2 : 0;
}

void COsziGrafik::SetParameter(CVELKDoc* pDoc, int nLeft, int nTop, int nRight, int nBottom, CWnd* pOwner, int nZustand,
                               short nVorlauf, const CCANDaten* pDaten, const BYTE* pabPegel)
{
    m_pOwner = pOwner;
    m_rc.SetRect(nLeft, nTop, nRight, nBottom);
    // Without a document or its data the settings keep their previous values.
    CVELKDocDaten* pDocDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    if (pDocDaten != NULL) {
        m_dLaufzeit = pDocDaten->GetLaufzeitProMeter();
        m_strTimeout = pDocDaten->GetTimeoutMeldung();
        // A negative rate becomes 0, which the scale and measuring texts treat as "no time scale";
        // cast to UINT directly it would turn into a huge number.
        m_nBaudrate = (UINT)std::max(0, pDocDaten->GetBaudrate(-1));
        m_nCanTyp = pDocDaten->GetCanTyp();
    }
    m_nZustand = nZustand;
    // The frame belongs to the node's measurement, which File New or Open
    // deletes: an update without one forgets the one given before, so zoom,
    // scroll and export do not read it afterwards.
    m_pDaten = NULL;
    m_pabPegel = NULL;
    // The pre-trigger position counts only with a frame or with the marker alone. In the other
    // states it is -1, which hides the marker and stops it from being dragged.
    if (nZustand == ZUSTAND_FRAME) {
        m_nVorlauf = nVorlauf;
        SetDaten(pDaten, pabPegel);
    } else if (nZustand == ZUSTAND_MARKE)
        m_nVorlauf = nVorlauf;
    else
        m_nVorlauf = -1;
}

// Returns the x of the middle of sample p, hence the added 0.5. Zoom 16 means one pixel per
// sample, and the factor is kept as a fraction in which one side is 1: zoom 2 gives 1/8, zoom 64
// gives 4/1. Sample 80 at zoom 2 without scrolling lies at 41 + 80.5 / 8 = 51.06, or at 10.06 in
// an export. The division needs a zoom of at least 1, where ZoomOut stops.
float COsziGrafik::SampleX(int p) const
{
    REAL x0 = m_bExport ? 0.0f : 41.0f;
    int nZaehler = std::max(1, m_nZoom / 16), nNenner = std::max(1, 16 / m_nZoom);
    int s0 = m_nScroll * OSZI_SAMPLES / 640;
    return x0 + (REAL)((p + 0.5 - s0) * nZaehler / nNenner);
}

// Spreads 256 level steps over 112 pixels with higher levels further up. On screen level 0 lies at
// y 121 and level 128 at 9 + 112 - 56 = 65.
float COsziGrafik::PegelY(int nPegel) const
{
    REAL y0 = m_bExport ? 0.0f : 9.0f;
    return y0 + 112 - nPegel * 112.0f / 256;
}

// NULL means "keep the present one", so zooming and scrolling call this with two NULLs just to
// recompute the geometry. The frame is held by pointer and read again at each recomputation, so it
// must outlive its use here; the levels are copied to m_abPegel.
void COsziGrafik::SetDaten(const CCANDaten* pDaten, const BYTE* pabPegel)
{
    if (pDaten != NULL)
        m_pDaten = pDaten;
    if (pabPegel != NULL) {
        m_pabPegel = pabPegel;
        memcpy(m_abPegel, pabPegel, sizeof(m_abPegel));
    }
    if (m_pDaten == NULL || m_pabPegel == NULL)
        return;
    Punkte();
}

// Rebuilds all pixel geometry from the frame for the current zoom, scroll position and origin. It
// reads m_pDaten without a test; the callers make sure that it is set.
void COsziGrafik::Punkte()
{
    const CCANDaten* p = m_pDaten;
    REAL x0 = m_bExport ? 0.0f : 41.0f, y0 = m_bExport ? 0.0f : 9.0f;
    // Uses entries 4 to 7 of the levels. In m_afPegelY, 0 and 3 become the two peak-to-peak lines,
    // 1 and 2 the lower and upper edge of the voltage window.
    for (int i = 0; i < 4; i++)
        m_afPegelY[i] = PegelY(m_abPegel[4 + i]);
    m_bOhneAnzeige = p->m_bAlignFehler;
    // The cast to short turns 0xFFFF into -1, which DrawMarke takes as "no mark".
    m_nTrigger = (short)p->m_wFrameStartSample;
    // The count comes from the frame and is limited to the size of m_aStuff.
    m_bStuffbits = std::min<BYTE>(p->m_bStuffMarken, OSZI_STUFFBITS);
    for (int i = 0; i < m_bStuffbits; i++) {
        const CCANDaten::STRUCT_STUFFMARKE& m = p->m_StuffMarken[i];
        // An invalid mark gets an empty rectangle, which DrawLogisch skips by its width.
        if (m.bValid)
            m_aStuff[i] = RectF(SampleX(m.wStartSample), y0 + 9, SampleX(m.wEndSample) - SampleX(m.wStartSample), 94);
        else
            m_aStuff[i] = RectF();
    }
    for (int i = 0; i < OSZI_FELDER; i++) {
        const CCANDaten::STRUCT_SEGMENT& s = p->m_Segmente[i];
        _STRUCT_FELDANZEIGE& f = m_aFeld[i];
        f.bValid = s.bValid;
        f.crFarbe = AusCOLORREF(s.crFarbe);
        f.strName = s.szLabel;
        f.strText = s.szText;
        // Cleared before the validity test, so that an invalid field does not keep the rectangles
        // of the frame before.
        f.rcFeld = f.rcHintergrund = RectF();
        if (!s.bValid)
            continue;
        f.rcFeld = RectF(SampleX(s.wStartSample), y0 + 7, SampleX(s.wEndSample) - SampleX(s.wStartSample), 98);
        f.rcHintergrund = Gross(f.rcFeld, 2);
        // Fields from 16 on are an extra row 15 pixels higher. Their empty background rectangle
        // tells DrawLogisch to paint no grey border behind them.
        if (i >= 16) {
            f.rcFeld.Y -= 15;
            f.rcHintergrund = RectF();
        }
    }
    REAL xa = SampleX(p->m_wDLCStartSample), xe = SampleX(p->m_wCRCEndSample);
    // y grows downwards, so the height is the lower edge minus the upper one. If the levels cross,
    // it becomes 0 instead of negative.
    m_rcFenster = RectF(xa, m_afPegelY[2], xe - xa, std::max(0.0f, m_afPegelY[1] - m_afPegelY[2]));
    const BYTE* pab = p->m_abAnzeige.Daten();
    int s0 = m_nScroll * OSZI_SAMPLES / 640;
    int n = 0;
    // Stops at the right edge of the plot, at the end of the recording or at the end of the
    // buffers, whichever comes first. Zoom 2 advances 1/8 pixel per sample and shows up to 5120
    // samples; zoom 64 advances 4 pixels and shows up to 160.
    for (int u = 0;; u++) {
        REAL X = m_nZoom / 16.0f * u;
        int nSample = s0 + u;
        if (X >= 640 || nSample >= p->m_wSampleAnzahl || nSample >= OSZI_SAMPLES)
            break;
        // m_pA is the trace of the logical view, m_pB the same trace mirrored at the middle for
        // the physical view. On screen a sample of 64 gives y 93 in m_pA and y 37 in m_pB.
        m_pA[n] = PointF(x0 + X, y0 + 112 - pab[nSample] * 112.0f / 256);
        m_pB[n] = PointF(x0 + X, y0 + pab[nSample] * 112.0f / 256);
        n++;
    }
    // Leaves out the last point. Without samples the limit keeps the count at 0, as -1 would
    // become 65535 in a WORD.
    m_wPunkte = (WORD)std::max(0, n - 1);
}

// The scroll position counts pixels of the 640 pixel strip, and the visible part is 640 / zoom of
// them. This leaves 0 as the largest position at zoom 1, 320 at zoom 2 and 630 at zoom 64.
void COsziGrafik::ClampScrollPos()
{
    int nMax = 640 - (int)(640.0 / m_nZoom + 0.5);
    if (m_nScroll < 0)
        m_nScroll = 0;
    if (m_nScroll > nMax)
        m_nScroll = nMax;
}

void COsziGrafik::ZoomIn()
{
    if (m_nZoom < 64) {
        m_nZoom *= 2;
        // Moves the start by half the new window so that the middle stays in place. From zoom 2 at
        // position 0 the window 0 .. 320 becomes 80 .. 240 at zoom 4, both centred on 160.
        m_nScroll += 640 / m_nZoom / 2;
    }
    // Limit the position before SetDaten, because Punkte computes with it.
    ClampScrollPos();
    SetDaten(NULL, NULL);
}

void COsziGrafik::ZoomOut()
{
    if (m_nZoom >= 2) {
        m_nZoom /= 2;
        // The reverse of ZoomIn: a quarter of the new, wider window. From zoom 4 at 80 to zoom 2
        // the shift is 80 and the window 0 .. 320. Near the ends the result can leave the strip,
        // which the clamp below corrects.
        m_nScroll -= 640 / m_nZoom / 4;
    }
    ClampScrollPos();
    SetDaten(NULL, NULL);
}

// The logical view shows the zoom factor, the physical view the time of one grid column of 8
// pixels. The text stays empty when the baud rate is unknown.
CString COsziGrafik::GetSkalaText() const
{
    CString s;
    if (m_nModus == MODUS_LOGISCH) {
        s.Format("%dx", m_nZoom);
        return s;
    }
    if (m_nBaudrate == 0)
        return s;
    // Microseconds per grid column: a baud rate of 500000 at zoom 2 gives 2.
    double d = 1.0 / m_nBaudrate * 1000000.0 * 16 / 8 / m_nZoom;
    int q = RoundToStep(d * 1000, 2, 100);
    // q counts hundredths of a nanosecond, so 100000 is one microsecond: 200000 is formatted as
    // "2.00" and ends up as 2 \xB5s.
    if (q >= 100000)
        s.Format("%.2f \xB5s", q / 100000.0);
    else
        s.Format("%.2f ns", q / 100.0);
    // The number is split from its unit because the trimming works from the right end and would
    // stop at the unit.
    int nBlank = s.Find(' ');
    return LocalizeDecimalPoint(OhneNullen(s.Left(nBlank)) + s.Mid(nBlank));
}

// Converts the size of the measuring frame with the grid's scale: 14 pixels of height are 500 mV,
// 8 pixels of width are one column time.
CString COsziGrafik::GetMessText(int dx, int dy) const
{
    CString s;
    // Without a baud rate there is no time scale: only the voltage.
    if (m_nBaudrate == 0) {
        s.Format("%.0f mV", dy / 14.0 * 500);
        return s;
    }
    double d = 1.0 / m_nBaudrate * 1000000.0 * 16 / 8 / m_nZoom;
    // The same rounding as in GetSkalaText, so that a measured time agrees with the scale shown.
    // With q at 200000, 40 pixels are 5 columns of 2000 ns, that is 10000 ns.
    int q = RoundToStep(d * 1000, 2, 100);
    double t = dx / 8.0 * q / 100.0;
    // Cable length from the time and the propagation time per metre: 10000 ns at 5.0 ns give 2000
    // m. A propagation time of zero or less yields 0 m instead of a division by zero.
    double dMeter = m_dLaufzeit > 0 ? t / m_dLaufzeit : 0;
    double dSpannung = dy / 14.0 * 500;
    if (t >= 1000)
        s.Format("%.3f \xB5s / %.1f m\r\n%.0f mV", t / 1000, dMeter, dSpannung);
    else
        s.Format("%.2f ns / %.1f m\r\n%.0f mV", t, dMeter, dSpannung);
    return LocalizeDecimalPoint(s);
}

// Screen and export share the drawing methods but not the origin: the plot starts at (41, 9) on
// screen and at (0, 0) in an export. bLogisch and bRahmen count only for an export; on screen
// m_nModus chooses the view.
void COsziGrafik::Draw(Graphics& g, BOOL bExport, BOOL bLogisch, BOOL bRahmen)
{
    g.SetPageUnit(UnitPixel);
    if (bExport) {
        m_bExport = 1;
        if (m_pDaten != NULL && m_pabPegel != NULL)
            Punkte();
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        if (bRahmen) {
            Pen pen(Color(255, 120, 120, 120), 1);
            g.DrawRectangle(&pen, 0, 0, 640, 112);
        }
        if (bLogisch) {
            // Keeps fields and trace from running out of the plot at the left and right.
            g.ExcludeClip(Rect(-200, 0, 201, 112));
            g.ExcludeClip(Rect(639, 0, 199, 112));
            DrawLogisch(g);
        } else
            DrawPhysikalisch(g);
        g.ResetClip();
        m_bExport = 0;
        // The geometry now holds export coordinates. It has to be rebuilt for the screen, since
        // the next normal drawing uses it as it stands.
        if (m_pDaten != NULL && m_pabPegel != NULL)
            Punkte();
        return;
    }
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Bitmap* pHinten = m_aBild[m_nModus == MODUS_PHYSIKALISCH ? 1 : 0].GetBitmap();
    int w = BREITE;
    if (pHinten != NULL) {
        w = (int)pHinten->GetWidth();
        g.DrawImage(pHinten, 0, 0, (INT)pHinten->GetWidth(), (INT)pHinten->GetHeight());
    }
    CGrafikFont font(11);
    SolidBrush schwarz(Color(255, 0, 0, 0));
    if (m_nModus == MODUS_PHYSIKALISCH) {
        GraphicsState st = g.Save();
        g.TranslateTransform(30, 65);
        g.RotateTransform(270);
        DrawGrafikText(g, GrafikString(IDS_GRAFIK_500MV), font, PointF(0, 0), &schwarz, StringAlignmentCenter,
                       StringAlignmentCenter);
        g.Restore(st);
    }
    static const int s_anModusBild[4] = {8, 9, 10, 11};
    // The button states 0 to 3 (idle, hover, selected, selected with hover) follow the order of
    // the images 8 to 11.
    auto Modusbild = [&](int nZustand) { return m_aBild[s_anModusBild[std::clamp(nZustand, 0, 3)]].GetBitmap(); };
    if (Bitmap* p = Modusbild(m_nLog))
        g.DrawImage(p, 690, 10, 17, 17);
    if (Bitmap* p = Modusbild(m_nPhys))
        g.DrawImage(p, 690, 30, 17, 17);
    DrawGrafikText(g, "log.", font, PointF(709, 12), &schwarz);
    DrawGrafikText(g, "phys.", font, PointF(709, 31.5f), &schwarz);
    if (Bitmap* p = m_aBild[2 + ZoomBild(m_nZoomOut)].GetBitmap())
        g.DrawImage(p, 690, 112, 20, 20);
    if (Bitmap* p = m_aBild[5 + ZoomBild(m_nZoomIn)].GetBitmap())
        g.DrawImage(p, 713, 112, 20, 20);
    DrawGrafikText(g, GetSkalaText(), font, RectF(693, 57, 47, 28), &schwarz, StringAlignmentCenter,
                   StringAlignmentCenter);
    DrawGrafikText(g, GrafikString(IDS_GRAFIK_ZOOM), font, PointF(691, 94), &schwarz, StringAlignmentCenter,
                   StringAlignmentCenter);
    // Drawn before the view, because the marker puts a tick onto this strip and would be covered
    // otherwise.
    DrawScrollbar(g);
    // Takes the margins around the plot out of the clip, so that fields, trace and marks cannot
    // paint over the border, labels and buttons.
    g.ExcludeClip(Rect(0, 0, w, 11));
    g.ExcludeClip(Rect(0, 119, w, 4));
    g.ExcludeClip(Rect(0, 8, 42, 114));
    g.ExcludeClip(Rect(681, 8, w - 679, 114));
    if (m_nModus == MODUS_PHYSIKALISCH)
        DrawPhysikalisch(g);
    else
        DrawLogisch(g);
    if (m_nZustand == ZUSTAND_TIMEOUT)
        DrawTimeout(g);
    g.ResetClip();
}

// The thumb shows which part of the recording is visible: scroll position 80 at zoom 4 puts it at
// x 121 with a width of 160. The rectangle stored here is the one the mouse is tested against.
void COsziGrafik::DrawScrollbar(Graphics& g)
{
    REAL X = 41.0f + m_nScroll, Y = 124, W = 640.0f / m_nZoom, H = 7.25f;
    m_rcTrack.SetRect(41, 124, 681, 131);
    m_rcThumb.SetRect((int)X, (int)Y, (int)(X + W), (int)(Y + H));
    COLORREF crBasis = GetThemeColor(1000);
    Color basis = GdipColor(crBasis), hell = ChangeColorLuminance(basis, 20), dunkel = ChangeColorLuminance(basis, -50);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (m_bThumbHover) {
        GraphicsPath rand;
        RundesRechteck(rand, X - 1, Y - 1, W + 2, H + 2, 0.75f * (H + 2));
        SolidBrush b(dunkel);
        g.FillPath(&b, &rand);
    }
    GraphicsPath path;
    RundesRechteck(path, X, Y, W, H, 0.75f * H);
    // The gradient's outline lies one pixel outside the thumb, as a path gradient paints nothing
    // beyond its own outline. The points at a third of the height carry the light colour and form
    // the highlight.
    PointF apt[6] = {{X - 1, Y - 1},         {X + W + 1, Y - 1}, {X + W + 1, Y + H / 3 - 1},
                     {X + W + 1, Y + H + 1}, {X - 1, Y + H + 1}, {X - 1, Y + H / 3 - 1}};
    PathGradientBrush verlauf(apt, 6);
    Color aFarben[6] = {basis, basis, hell, dunkel, dunkel, hell};
    INT n = 6;
    verlauf.SetSurroundColors(aFarben, &n);
    verlauf.SetCenterPoint(PointF(X, Y + H / 3));
    verlauf.SetCenterColor(hell);
    g.FillPath(&verlauf, &path);
}

void COsziGrafik::DrawTimeout(Graphics& g)
{
    CGrafikFont fett(15, FontStyleBold), normal(11);
    SolidBrush rot(Color(255, 255, 0, 0));
    SolidBrush text(m_nModus == MODUS_PHYSIKALISCH ? Color(255, 255, 255, 255) : Color(255, 0, 0, 0));
    DrawGrafikText(g, GrafikString(IDS_GRAFIK_TIMEOUT), fett, PointF(360, 30), &rot, StringAlignmentCenter);
    DrawGrafikText(g, m_strTimeout, normal, PointF(360, 50), &text, StringAlignmentCenter);
}

// Called before the trace is drawn, so the half-transparent area lies behind it.
void COsziGrafik::DrawMessrahmen(Graphics& g)
{
    if (!m_bMessen)
        return;
    SolidBrush b(Color(128, 255, 255, 255));
    g.FillRectangle(&b, m_anMessRahmen[0], m_anMessRahmen[1], m_anMessRahmen[2], m_anMessRahmen[3]);
}

// Width of the level labels: at least the 46 pixels of the grid's margin, and
// as wide as the widest of their texts. The platform's stand-in for Tahoma
// draws wider than the original, so 46 pixels cut the words ("dominan",
// "recessiv").
static REAL LabelBreite(Graphics& g, const CGrafikFont& font, std::initializer_list<const CString*> texte)
{
    REAL fBreite = 46.0f;
    for (const CString* p : texte)
        fBreite = std::max(fBreite, MeasureGrafikText(g, *p, font).Width + 2.0f);
    return fBreite;
}

// Draws the grid, the labels and then the mirrored trace m_pB. On screen the marker follows in
// every state; an export shows neither marker nor trigger mark.
void COsziGrafik::DrawPhysikalisch(Graphics& g)
{
    REAL x0 = m_bExport ? 0.0f : 41.0f, y0 = m_bExport ? 0.0f : 9.0f;
    Region alt;
    g.GetClip(&alt);
    CGrafikFont font(10);
    const CString strDominant = GrafikString(IDS_GRAFIK_DOMINANT), strRezessiv = GrafikString(IDS_GRAFIK_REZESSIV);
    const REAL fLabel = LabelBreite(g, font, {&strDominant, &strRezessiv});
    RectF rcOben(x0 + 1, y0 + 8, fLabel, 13), rcUnten(x0 + 1, y0 + 92, fLabel, 13);
    // The grid leaves out the label areas, and in an export also the gap for the turned voltage
    // text, so that no line crosses a text.
    g.ExcludeClip(rcOben);
    g.ExcludeClip(rcUnten);
    if (m_bExport)
        g.ExcludeClip(RectF(1, 36, 15, 41));
    SmoothingMode sm = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingModeNone);
    Pen gitter(Color(255, 120, 120, 120), 1);
    // One path of separate lines: each drawing call sets up the clip anew.
    GraphicsPath linien;
    for (int y = 7; y <= 105; y += 14) {
        linien.StartFigure();
        linien.AddLine(x0, y0 + y, x0 + 640, y0 + y);
    }
    for (int x = 8; x <= 632; x += 8) {
        linien.StartFigure();
        linien.AddLine(x0 + x, y0, x0 + x, y0 + 112);
    }
    g.DrawPath(&gitter, &linien);
    g.SetSmoothingMode(sm);
    // The full clip must be back before the labels are drawn, as their own areas were just
    // excluded.
    g.SetClip(&alt);
    SolidBrush label(m_bExport ? Color(255, 0, 0, 0) : Color(255, 180, 180, 180));
    DrawGrafikText(g, strDominant, font, rcOben, &label, StringAlignmentNear, StringAlignmentNear,
                   StringFormatFlagsNoWrap);
    DrawGrafikText(g, strRezessiv, font, rcUnten, &label, StringAlignmentNear, StringAlignmentNear,
                   StringFormatFlagsNoWrap);
    if (m_nZustand == ZUSTAND_FRAME) {
        DrawMessrahmen(g);
        if (!m_bExport)
            DrawMarke(g, m_nTrigger, FALSE);
        // GDI+ needs at least two points for DrawLines.
        if (m_wPunkte > 1) {
            Pen spur(m_bExport ? Color(255, 0, 0, 0) : Color(255, 255, 255, 0), 1);
            g.DrawLines(&spur, m_pB, m_wPunkte);
        }
    }
    if (m_bExport) {
        CGrafikFont f11(11);
        SolidBrush schwarz(Color(255, 0, 0, 0));
        // Turned about the corner (1, 74) of the rectangle 39 x 14: the text
        // runs upwards through the gap left of the grid, x 1 .. 15, y 35 .. 74.
        // Centred on the rectangle's middle rather than held in it: the
        // platform's stand-in for Tahoma draws it wider than 39 pixels, which
        // would wrap "mV" onto the grid or cut it.
        GraphicsState st = g.Save();
        g.TranslateTransform(1, 74);
        g.RotateTransform(270);
        DrawGrafikText(g, GrafikString(IDS_GRAFIK_500MV), f11, PointF(19.5f, 7), &schwarz, StringAlignmentCenter,
                       StringAlignmentCenter);
        g.Restore(st);
    } else
        DrawMarke(g, m_nVorlauf, TRUE);
}

// Paints in layers: field areas, stuff bits, field texts, optional voltage overlays, trace and at
// last the marker. Without a frame only the labels and the marker appear.
void COsziGrafik::DrawLogisch(Graphics& g)
{
    REAL x0 = m_bExport ? 0.0f : 41.0f, y0 = m_bExport ? 0.0f : 9.0f;
    CGrafikFont font(10);
    SolidBrush label(m_bExport ? Color(255, 0, 0, 0) : Color(255, 200, 200, 200));
    const struct
    {
        UINT nID;
        REAL y;
    } aLabels[4] = {
        {IDS_GRAFIK_REZESSIV, 8}, {IDS_GRAFIK_LOGISCH1, 25}, {IDS_GRAFIK_LOGISCH0, 75}, {IDS_GRAFIK_DOMINANT, 92}};
    CString astr[4];
    for (int i = 0; i < 4; i++)
        astr[i] = GrafikString(aLabels[i].nID);
    const REAL fLabel = LabelBreite(g, font, {&astr[0], &astr[1], &astr[2], &astr[3]});
    for (int i = 0; i < 4; i++)
        DrawGrafikText(g, astr[i], font, RectF(x0 + 2, y0 + aLabels[i].y, fLabel, 12), &label, StringAlignmentNear,
                       StringAlignmentNear, StringFormatFlagsNoWrap);
    for (int i = 0; i < OSZI_FELDER; i++)
        m_abFeldSichtbar[i] = m_aFeld[i].bValid;
    // The extra row shows a field only while the mouse is over the first field, if the field
    // belongs to the current CAN type and is wider than 30 pixels. Field 16 belongs to type 2,
    // field 17 to type 3.
    for (int i = 16; i < OSZI_FELDER; i++)
        m_abFeldSichtbar[i] = m_aFeld[i].bValid && m_nCanTyp == i - 14 && m_bFeldHover && m_aFeld[i].rcFeld.Width > 30;
    if (m_nZustand != ZUSTAND_FRAME) {
        if (!m_bExport)
            DrawMarke(g, m_nVorlauf, TRUE);
        return;
    }
    if (!m_bExport)
        DrawMarke(g, m_nTrigger, FALSE);
    Region alt;
    g.GetClip(&alt);
    // A frame with an alignment error gets no fields and no stuff bits, but its trace is still
    // drawn.
    if (!m_bOhneAnzeige) {
        SolidBrush hinten(Color(255, 207, 206, 203));
        for (int i = 0; i < OSZI_FELDER; i++) {
            const _STRUCT_FELDANZEIGE& f = m_aFeld[i];
            // Besides hiding empty fields this protects the gradient brush, which cannot be built
            // on a rectangle without width.
            if (!m_abFeldSichtbar[i] || f.rcFeld.Width <= 0)
                continue;
            if (f.rcHintergrund.Width > 0)
                g.FillRectangle(&hinten, f.rcHintergrund);
            Color c(f.crFarbe);
            LinearGradientBrush verlauf(f.rcFeld, ChangeColorLuminance(c, 70), c, LinearGradientModeForwardDiagonal);
            g.FillRectangle(&verlauf, f.rcFeld);
        }
        SolidBrush stuff(Color(35, 0, 0, 0)), stuffText(Color(255, 80, 80, 80));
        CGrafikFont f11(11);
        for (int i = 0; i < m_bStuffbits; i++) {
            const RectF& r = m_aStuff[i];
            if (r.Width <= 0)
                continue;
            g.FillRectangle(&stuff, r);
            // The text follows the room: the whole word above 40 pixels, "S" above 4, otherwise
            // nothing.
            const char* psz = r.Width > 40 ? "Stuffbit" : r.Width > 4 ? "S" : NULL;
            if (psz != NULL)
                DrawGrafikText(g, psz, f11, r, &stuffText, StringAlignmentCenter, StringAlignmentCenter);
        }
        CGrafikFont fett(11, FontStyleBold);
        SolidBrush schwarz(Color(255, 0, 0, 0));
        // A second pass over the fields, so that the background of a neighbour, 2 pixels wider on
        // each side, cannot cover a text.
        for (int i = 0; i < OSZI_FELDER; i++) {
            const _STRUCT_FELDANZEIGE& f = m_aFeld[i];
            if (!m_abFeldSichtbar[i])
                continue;
            RectF rc(f.rcFeld.X + 1, f.rcFeld.Y, f.rcFeld.Width + 1, f.rcFeld.Height);
            // Fields up to 6 pixels wide stay without text. Above 10 pixels the name is bold and
            // the texts are cut out of the trace, except for field 15.
            if (f.rcFeld.Width > 6) {
                BOOL bBreit = f.rcFeld.Width > 10;
                SolidBrush name(ChangeColorLuminance(Color(f.crFarbe), -70));
                const Font* pName = bBreit ? fett.Get() : f11.Get();
                DrawGrafikText(g, f.strName, pName, rc, &name, StringAlignmentNear, StringAlignmentNear);
                DrawGrafikText(g, f.strText, f11, rc, &schwarz, StringAlignmentNear, StringAlignmentFar);
                if (bBreit && i != 15) {
                    // The trace passes behind the texts.
                    RectF a = MeasureGrafikText(g, f.strName, pName), b = MeasureGrafikText(g, f.strText, f11);
                    g.ExcludeClip(RectF(rc.X, rc.Y + 1, a.Width - 2, a.Height - 4));
                    g.ExcludeClip(RectF(rc.X, rc.GetBottom() - b.Height + 1, b.Width - 2, b.Height - 4));
                }
            }
        }
    }
    if (GetGrafikOption("ShowDisturbanceFreeVoltageRange")) {
        SolidBrush b(Color(180, 230, 230, 230));
        g.FillRectangle(&b, m_rcFenster);
    }
    if (GetGrafikOption("ShowPeakToPeakVoltage")) {
        Pen rot(Color(255, 255, 0, 0), 1);
        g.DrawLine(&rot, x0, m_afPegelY[3], x0 + 640, m_afPegelY[3]);
        g.DrawLine(&rot, x0, m_afPegelY[0], x0 + 640, m_afPegelY[0]);
    }
    if (m_wPunkte > 1) {
        Pen spur(Color(255, 0, 0, 0), 1);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.DrawLines(&spur, m_pA, m_wPunkte);
    }
    // Brings back the text areas that were cut out, so that the marker is drawn without gaps.
    g.SetClip(&alt);
    if (!m_bExport)
        DrawMarke(g, m_nVorlauf, TRUE);
}

// Draws a vertical mark with a triangle at a sample position: the draggable pre-trigger marker in
// the theme colour, or the grey trigger mark with a "T". Position -1 draws nothing. The
// coordinates hold the screen origin, so exports must not call it.
void COsziGrafik::DrawMarke(Graphics& g, int nPos, BOOL bMarker)
{
    if (nPos == -1)
        return;
    COLORREF crMarker = ChangeColorLuminance(GetThemeColor(1000), -50);
    Color farbe = bMarker ? GdipColor(crMarker) : Color(255, 200, 200, 200);
    Pen pen(farbe, 1);
    SmoothingMode sm = g.GetSmoothingMode();
    if (bMarker) {
        // The tick in the overview strip shows the position within the whole recording, whatever
        // the zoom. The caller's clip is lifted for it and put back afterwards.
        Region alt;
        g.GetClip(&alt);
        g.ResetClip();
        g.SetSmoothingMode(SmoothingModeNone);
        int xs = (nPos - 2) * 640 / OSZI_SAMPLES + 41;
        g.DrawLine(&pen, xs, 125, xs, 131);
        g.SetClip(&alt);
    }
    // The short ticks at the top and bottom edge stand at a fixed position, where a mark with nPos
    // 642 would be, the start value of m_nVorlauf.
    int xd = (640 - m_nScroll * 16) * m_nZoom * 640 / OSZI_SAMPLES + 41;
    int x = (nPos - 2 - m_nScroll * 16) * m_nZoom * 640 / OSZI_SAMPLES + 41;
    g.SetSmoothingMode(SmoothingModeNone);
    if (x >= 41 && x <= 681) {
        g.DrawLine(&pen, xd, 9, xd, 12);
        g.DrawLine(&pen, xd, 117, xd, 121);
        g.DrawLine(&pen, x, 9, x, 121);
    }
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush b(farbe);
    Point apt[3] = {{x - 4, 12}, {x + 4, 12}, {x, 20}};
    g.FillPolygon(&b, apt, 3);
    if (!bMarker) {
        BOOL bPhys = m_nModus == MODUS_PHYSIKALISCH;
        SolidBrush box(bPhys ? Color(255, 0, 0, 0) : Color(255, 255, 255, 255));
        Pen t(bPhys ? Color(255, 255, 255, 255) : Color(255, 128, 128, 128), 1);
        g.SetSmoothingMode(SmoothingModeNone);
        g.FillRectangle(&box, x - 13, 17, 10, 11);
        g.DrawLine(&t, x - 8, 19, x - 8, 26);
        g.DrawLine(&t, x - 11, 19, x - 5, 19);
    } else {
        // Remembered for OnMouseMessage, which can grab the marker within 3 pixels of its line.
        m_nMarkeX = x;
        m_rcMarke.SetRect(x - 3, 9, x + 3, 121);
    }
    g.SetSmoothingMode(sm);
}

// SendMessage returns only after the owner has handled the request. Without an owner window
// nothing happens.
void COsziGrafik::Invalidate()
{
    if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
        m_pOwner->SendMessage(WM_USER_OSZIGRAFIK_INVALIDATE, 0, 0);
}

// Runs the message through numbered steps that share state: a running drag of the thumb or marker
// blocks the steps that would disturb it. Positions are relative to the owner until the picture's
// corner is subtracted.
void COsziGrafik::OnMouseMessage(const MSG* pMsg)
{
    if (pMsg == NULL)
        return;
    UINT m = pMsg->message;
    if (m != WM_MOUSEMOVE && m != WM_LBUTTONDOWN && m != WM_LBUTTONUP && m != WM_LBUTTONDBLCLK && m != WM_RBUTTONDOWN
        && m != WM_RBUTTONUP)
        return;
    // The casts to short keep negative coordinates, which occur while the mouse is captured and
    // left of or above the window.
    CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
    UINT nFlags = (UINT)pMsg->wParam;
    // Leaving the picture ends a drag or a measurement. Capture is released only if one was
    // running, and the measuring frame and its tool tip go with it.
    if (!m_rc.PtInRect(pt)) {
        BOOL bLief = m_bThumbDrag || m_bMarkeDrag || m_bMessen;
        if (m_bMessen) {
            ShowGrafikToolTip(IDS_GRAFIK_MESSUNG, FALSE, "", 1);
            m_anMessRahmen[2] = m_anMessRahmen[3] = 0;
        }
        m_bThumbDrag = m_bMarkeDrag = m_bMessen = 0;
        if (bLief) {
            ::ReleaseCapture();
            Invalidate();
        }
        return;
    }
    pt -= m_rc.TopLeft();
    // Everything the picture shows, to redraw only on a change.
    auto Stand = [this]() {
        return std::vector<int>{
            m_bFeldHover, m_nLog,     m_nPhys,           m_nModus,          m_bMarkeHover,     m_bMarkeDrag,
            m_nVorlauf,   m_bMessen,  m_anMessRahmen[0], m_anMessRahmen[1], m_anMessRahmen[2], m_anMessRahmen[3],
            m_nZoomIn,    m_nZoomOut, m_nZoom,           m_nScroll,         m_bThumbHover,     m_bThumbDrag};
    };
    std::vector<int> vorher = Stand();
    // 1. field hover
    int nFeld = m_aFeld[1].bValid ? 1 : 0;
    m_bFeldHover = m_aFeld[nFeld].bValid && m_aFeld[nFeld].rcFeld.Contains((REAL)pt.x, (REAL)pt.y);
    // 2. mode buttons
    BOOL bFrei = !m_bThumbDrag && !m_bMarkeDrag;
    m_nLog = m_bLogSel ? 2 : 0;
    m_nPhys = m_bPhysSel ? 2 : 0;
    // Windows sends a double click in place of the second button press, so it must count as a
    // press or fast clicks on the zoom buttons would be lost.
    BOOL bDruck = m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK;
    if (bFrei && m_rcLog.PtInRect(pt)) {
        m_nLog = m_bLogSel ? 3 : 1;
        if (bDruck && !m_bLogSel) {
            SetModus(MODUS_LOGISCH);
            // SetModus has just set the state to 2; with the mouse still on the button it must be
            // 3.
            m_nLog = 3;
        }
    }
    if (bFrei && m_rcPhys.PtInRect(pt)) {
        m_nPhys = m_bPhysSel ? 3 : 1;
        if (bDruck && !m_bPhysSel) {
            SetModus(MODUS_PHYSIKALISCH);
            m_nPhys = 3;
        }
    }
    // 3. pre-trigger marker
    if (!m_bThumbDrag && m_nVorlauf != -1) {
        m_bMarkeHover = m_rcMarke.PtInRect(pt) || m_bMarkeDrag;
        if (m_bMarkeHover)
            ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
        if (m == WM_LBUTTONDOWN && m_rcMarke.PtInRect(pt)) {
            if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
                m_pOwner->SetCapture();
            // Keeps the distance between mouse and line, so that the marker does not jump when it
            // is grabbed.
            m_nMarkeOffset = pt.x - m_nMarkeX;
            m_bMarkeDrag = 1;
        } else if (m == WM_LBUTTONUP && m_bMarkeDrag) {
            m_bMarkeDrag = 0;
            ::ReleaseCapture();
        } else if (m == WM_MOUSEMOVE && m_bMarkeDrag) {
            // Limits the line to the inside of the plot; the next line turns x back into a sample.
            // The 2 added there matches the 2 that DrawMarke subtracts.
            int x = std::clamp((int)pt.x - m_nMarkeOffset, 42, 680);
            WORD wNeu = (WORD)((x - 41) * OSZI_SAMPLES / 640 / m_nZoom + m_nScroll * OSZI_SAMPLES / 640 + 2);
            m_nVorlauf = (short)wNeu;
            // The owner gets a pointer to the local wNeu, valid only during this synchronous call;
            // it must copy the value.
            if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL
                && m_pOwner->SendMessage(WM_USER_OSZIGRAFIK_SETADCSAMPLESVORLAUF, (WPARAM)&wNeu, 0) != 0)
                m_bMarkeHover = 1;
        }
    }
    // 4. measuring
    if (!m_bThumbDrag) {
        if (m == WM_RBUTTONDOWN) {
            if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
                m_pOwner->SetCapture();
            m_ptMessStart = pt;
            m_bMessen = 1;
        } else if (m == WM_RBUTTONUP) {
            m_bMessen = 0;
            m_anMessRahmen[2] = m_anMessRahmen[3] = 0;
            ::ReleaseCapture();
            ShowGrafikToolTip(IDS_GRAFIK_MESSUNG, FALSE, "", 1);
        } else if (m == WM_MOUSEMOVE && m_bMessen) {
            CRect r(m_ptMessStart, pt);
            r.NormalizeRect();
            // Cuts the frame to the plot. A frame wholly outside would get a negative size, which
            // the limits below turn into 0.
            r.left = std::max<LONG>(r.left, 42);
            r.top = std::max<LONG>(r.top, 10);
            r.right = std::min<LONG>(r.right, 681);
            r.bottom = std::min<LONG>(r.bottom, 121);
            m_anMessRahmen[0] = r.left;
            m_anMessRahmen[1] = r.top;
            m_anMessRahmen[2] = std::max<LONG>(0, r.Width());
            m_anMessRahmen[3] = std::max<LONG>(0, r.Height());
            if (m_nModus == MODUS_PHYSIKALISCH)
                ShowGrafikToolTip(IDS_GRAFIK_MESSUNG, TRUE, GetMessText(m_anMessRahmen[2], m_anMessRahmen[3]), 1);
        }
    }
    // 5. zoom buttons
    BOOL bNurLinks = nFlags == MK_LBUTTON;
    m_nZoomIn = m_nZoomOut = 0;
    // At the largest zoom the button shows no hover and takes no click; zoom-out does the same at
    // 1.
    if (m_rcZoomIn.PtInRect(pt) && m_nZoom != 64) {
        if (bNurLinks && bDruck) {
            ZoomIn();
            m_nZoomIn = 3;
        } else
            m_nZoomIn = 1;
    }
    if (m_rcZoomOut.PtInRect(pt) && m_nZoom != 1 && !m_bThumbDrag) {
        if (bNurLinks && bDruck) {
            ZoomOut();
            m_nZoomOut = 3;
        } else
            m_nZoomOut = 1;
    }
    // 6. overview strip
    if (m == WM_LBUTTONUP && m_bThumbDrag) {
        m_bThumbDrag = 0;
        ::ReleaseCapture();
        SetDaten(NULL, NULL);
    } else if (m == WM_MOUSEMOVE && m_bThumbDrag) {
        // The scroll position is measured in strip pixels, so the thumb follows the mouse one to
        // one.
        m_nScroll = pt.x - m_nThumbOffset;
        ClampScrollPos();
        SetDaten(NULL, NULL);
    } else if (m_rcTrack.PtInRect(pt) && !m_bMarkeDrag && !m_bMessen && m_nZoom > 1) {
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        m_bThumbHover = m_rcThumb.PtInRect(pt);
        if (m == WM_LBUTTONDOWN) {
            if (m_bThumbHover) {
                if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
                    m_pOwner->SetCapture();
                m_bThumbDrag = 1;
                m_nThumbOffset = pt.x - m_nScroll;
            } else {
                // A click beside the thumb moves by one whole window towards the mouse, 160 at
                // zoom 4.
                m_nScroll += pt.x < m_rcThumb.left ? -640 / m_nZoom : 640 / m_nZoom;
                ClampScrollPos();
                SetDaten(NULL, NULL);
            }
        }
    } else
        m_bThumbHover = 0;
    if (Stand() != vorher)
        Invalidate();
}
