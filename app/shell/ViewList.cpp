// The main frame's five views.
#include "app/shell/ViewList.h"

#include "views/VELKViews.h"
#include "views/ViewsResource.h"

// Ties each dialog template id to the class created from it, so a row must change as a pair.
const VELK_VIEW_ENTRY g_aVELKViews[VELK_VIEW_COUNT] = {
    {IDD_VELK_VIEW1, RUNTIME_CLASS(CVELKView1)}, {IDD_VELK_VIEW2, RUNTIME_CLASS(CVELKView2)},
    {IDD_VELK_VIEW3, RUNTIME_CLASS(CVELKView3)}, {IDD_VELK_VIEW4, RUNTIME_CLASS(CVELKView4)},
    {IDD_VELK_VIEW5, RUNTIME_CLASS(CVELKView5)},
};
