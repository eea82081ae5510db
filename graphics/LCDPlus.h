// One slanted seven-segment digit with a decimal point, drawn with GDI+ at
// any scale (the voltmeter's readings).
#pragma once

#include <afx.h>
#include <objidl.h>
#include <gdiplus.h>

class CLCDPlus
{
public:
    explicit CLCDPlus(float fScale = 30.0f);
    virtual ~CLCDPlus() {}

    void SetGroesse(float fScale);
    // 0..9 the digit, above 9 blank, below 0 a minus sign; every segment is
    // painted, unlit ones in crAus, so a digit covers the previous one.
    void Draw(Gdiplus::Graphics& g, float x, float y, const Gdiplus::Color& crAn, const Gdiplus::Color& crAus,
              int nZiffer, BOOL bPunkt);
    // Form with the digit-shown flag: FALSE draws nothing.
    void Draw(Gdiplus::Graphics& g, float x, float y, const Gdiplus::Color& crAn, const Gdiplus::Color& crAus,
              BOOL bAnzeigen, int nZiffer, BOOL bPunkt);

    // Lit segments of a digit, bit i = segment i (0 bottom .. 6 middle).
    static BYTE GetSegmente(int nZiffer);
    // Segment polygon (scaled, not moved) for probes and tests.
    const Gdiplus::PointF* GetSegment(int nSegment, int* pnPunkte) const;
    Gdiplus::RectF GetPunkt() const { return m_rcPunkt; }

private:
    Gdiplus::PointF m_aSegment[7][6];
    Gdiplus::RectF m_rcPunkt;
};
