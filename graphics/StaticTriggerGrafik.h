// The panel behind the channel check boxes of the online-trigger view: a
// themed group header "Online Trigger" above a plain body.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>

class CStaticTriggerGrafik
{
public:
    CStaticTriggerGrafik();
    virtual ~CStaticTriggerGrafik() {}

    // pView: the owner view, whose window opens the theme data.
    void SetParameter(int nLeft, int nTop, int nRight, int nBottom, CWnd* pView);
    void Draw(Gdiplus::Graphics& g);

private:
    CWnd* m_pView;
    CRect m_rc;
};
