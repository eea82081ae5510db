/*
 * Draws seven-segment digits from a fixed set of polygons given for a digit height of 1.
 * SetGroesse multiplies them by the scale and stores the result; Draw then shifts the stored
 * points to the target position and picks the lit or unlit colour by the bit mask from
 * GetSegmente.
 */
#include "graphics/LCDPlus.h"

namespace {
// Corner count per segment. A row of s_afSegment has room for six points; those beyond the count
// are zero fill and must not be drawn.
const int s_anPunkte[7] = {4, 5, 5, 4, 5, 5, 6};
const float s_afSegment[7][6][2] = {
    {{0.02121f, 1}, {0.47879f, 1}, {0.40228f, 0.92f}, {0.10471f, 0.92f}},
    {{0.50093f, 0.97879f}, {0.51917f, 0.56121f}, {0.48092f, 0.52121f}, {0.43917f, 0.56121f}, {0.42442f, 0.89879f}},
    {{0.52452f, 0.43879f}, {0.54276f, 0.02121f}, {0.45927f, 0.10121f}, {0.44452f, 0.43879f}, {0.48277f, 0.47879f}},
    {{0.52248f, 0}, {0.0649f, 0}, {0.14141f, 0.08f}, {0.43898f, 0.08f}},
    {{0.04276f, 0.02121f}, {0.02452f, 0.43879f}, {0.06277f, 0.47879f}, {0.10452f, 0.43879f}, {0.11927f, 0.10121f}},
    {{0.01917f, 0.56121f}, {0.00093f, 0.97879f}, {0.08442f, 0.89879f}, {0.09917f, 0.56121f}, {0.06092f, 0.52121f}},
    {{0.12131f, 0.54f}, {0.41888f, 0.54f}, {0.46063f, 0.5f}, {0.42238f, 0.46f}, {0.12481f, 0.46f}, {0.08306f, 0.5f}},
};
// Bit i = segment i lit; rows 0..9 and 10 (blank).
const BYTE s_abZiffer[11] = {
    0x3F, 0x06, 0x6D, 0x4F, 0x56, 0x5B, 0x7B, 0x0E, 0x7F, 0x5F, 0x00,
};
const int SEGMENT_MITTE = 6;
} // namespace

CLCDPlus::CLCDPlus(float fScale)
{
    SetGroesse(fScale);
}

// The scale is the digit height. The decimal point is centred at 0.56 / 0.96 with a tenth of the
// height as diameter: at scale 30 its box starts at 15.3 / 27.3 and measures 3.
void CLCDPlus::SetGroesse(float fScale)
{
    for (int s = 0; s < 7; s++)
        for (int i = 0; i < s_anPunkte[s]; i++)
            m_aSegment[s][i] = Gdiplus::PointF(s_afSegment[s][i][0] * fScale, s_afSegment[s][i][1] * fScale);
    m_rcPunkt = Gdiplus::RectF(fScale * (0.56f - 0.05f), fScale * (0.96f - 0.05f), fScale * 0.1f, fScale * 0.1f);
}

BYTE CLCDPlus::GetSegmente(int nZiffer)
{
    if (nZiffer < 0)
        return 1 << SEGMENT_MITTE;
    return s_abZiffer[nZiffer > 9 ? 10 : nZiffer];
}

// nSegment must lie in 0 to 6. The pointer refers to the object's own array, so a later SetGroesse
// changes the points behind it.
const Gdiplus::PointF* CLCDPlus::GetSegment(int nSegment, int* pnPunkte) const
{
    *pnPunkte = s_anPunkte[nSegment];
    return m_aSegment[nSegment];
}

void CLCDPlus::Draw(Gdiplus::Graphics& g, float x, float y, const Gdiplus::Color& crAn, const Gdiplus::Color& crAus,
                    int nZiffer, BOOL bPunkt)
{
    Gdiplus::SolidBrush an(crAn), aus(crAus);
    BYTE bSegmente = GetSegmente(nZiffer);
    for (int s = 0; s < 7; s++) {
        Gdiplus::PointF apt[6];
        for (int i = 0; i < s_anPunkte[s]; i++)
            apt[i] = Gdiplus::PointF(m_aSegment[s][i].X + x, m_aSegment[s][i].Y + y);
        g.FillPolygon((bSegmente & (1 << s)) ? &an : &aus, apt, s_anPunkte[s]);
    }
    g.FillEllipse(bPunkt ? &an : &aus, m_rcPunkt.X + x, m_rcPunkt.Y + y, m_rcPunkt.Width, m_rcPunkt.Height);
}

void CLCDPlus::Draw(Gdiplus::Graphics& g, float x, float y, const Gdiplus::Color& crAn, const Gdiplus::Color& crAus,
                    BOOL bAnzeigen, int nZiffer, BOOL bPunkt)
{
    if (bAnzeigen)
        Draw(g, x, y, crAn, crAus, nZiffer, bPunkt);
}
