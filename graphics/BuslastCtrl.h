// Bus load as a rising staircase of ten blocks with the percentage over it;
// a progress control that paints itself (themed or plain GDI).
#pragma once

#include <afxcmn.h>

class CBuslastCtrl : public CProgressCtrl
{
public:
    CBuslastCtrl();
    ~CBuslastCtrl() override;

    void SetBuslast(double dProzent);
    double GetBuslast() const { return m_dBuslast; }
    BOOL EnableWindow(BOOL bEnable = TRUE) override;

    // Blocks lit for a load: v/10 rounded up, 0..10.
    static int GetBloecke(double dProzent);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Zeichne(CDC* pDC, HANDLE hTheme, const CRect& rc, BOOL bHintergrund, BOOL bGrau, BOOL bText, double v);

    double m_dBuslast;
};
