// The spare fifth view: one static text, nothing to measure or print.
#include "views/VELKViews.h"

#include "views/ViewsResource.h"

IMPLEMENT_DYNCREATE(CVELKView5, CVELKFormViewEx)

CVELKView5::CVELKView5() : CVELKFormViewEx(IDD_VELK_VIEW5), m_bErstesUpdate(TRUE)
{}

void CVELKView5::OnUpdate(CView*, LPARAM, CObject*)
{
    m_bErstesUpdate = FALSE;
}
