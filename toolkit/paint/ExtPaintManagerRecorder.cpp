/*
 * Turns paint requests into a list that a test can query afterwards. Each painter override passes
 * its own name, the rectangle it was given if it has one to report, and the related object to
 * Record, which appends an entry to m_calls; the device context is left untouched. Painters that
 * return bool then hand back m_bAnswer, so the caller's reaction to either result can be
 * exercised. Count and Last search the list by the same literal names, and PaintScrollBar also
 * keeps details that do not fit in an entry.
 */
#include "toolkit/paint/ExtPaintManagerRecorder.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

// Builds the entry by value and appends it, so list order is call order. lpszName must not be
// null, because it is assigned to a std::string; pRect and pHelper may be.
void CExtPaintManagerRecorder::Record(const char* lpszName, const RECT* pRect, CObject* pHelper)
{
    Call call;
    call.m_strName = lpszName;
    // The rectangle is copied because pRect usually points into the caller's paint data, which
    // need not outlive the call. Without one, the entry gets 0, 0, 0, 0, since m_rc has no
    // initializer; a painter that was really given that rectangle looks the same.
    if (pRect != NULL)
        call.m_rc = *pRect;
    else
        ::SetRectEmpty(&call.m_rc);
    call.m_pHelper = pHelper;
    m_calls.push_back(call);
}

// Compares the whole name, case included, so a misspelled name gives 0 just like a painter that
// was not called.
int CExtPaintManagerRecorder::Count(const char* lpszName) const
{
    int n = 0;
    for (const Call& c : m_calls)
        n += c.m_strName == lpszName;
    return n;
}

// Walks from the newest entry back, so the first match is the latest call. Returns NULL when the
// name was not recorded, so check the result before reading through it.
const CExtPaintManagerRecorder::Call* CExtPaintManagerRecorder::Last(const char* lpszName) const
{
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->m_strName == lpszName)
            return &*it;
    return NULL;
}

void CExtPaintManagerRecorder::PaintPushButton(CDC&, PushButtonPaintData_t& data)
{
    Record("PaintPushButton", &data.rect, data.source);
}
void CExtPaintManagerRecorder::PaintCheckButton(CDC&, CheckRadioPaintData_t& data)
{
    Record("PaintCheckButton", &data.rect, data.source);
}
void CExtPaintManagerRecorder::PaintRadioButton(CDC&, CheckRadioPaintData_t& data)
{
    Record("PaintRadioButton", &data.rect, data.source);
}
void CExtPaintManagerRecorder::PaintEditFrame(CDC&, ControlFramePaintData_t& data)
{
    Record("PaintEditFrame", &data.Rect, data.Source);
}
// Neither rectangle nor object is taken from the data here, so a test can check that the call
// happened and in what order, but not where.
void CExtPaintManagerRecorder::PaintComboBox(CDC&, ComboButtonPaintData_t&)
{
    Record("PaintComboBox", NULL, NULL);
}
void CExtPaintManagerRecorder::PaintGripper(CDC&, BarCaptionPaintData_t& data)
{
    Record("PaintGripper", &data.CaptionRect, data.Source);
}
void CExtPaintManagerRecorder::PaintDockBarClientArea(CDC&, GripperPaintData_t& data)
{
    Record("PaintDockBarClientArea", &data.ClientRect, data.Source);
}
void CExtPaintManagerRecorder::PaintNcAreaButton(CDC&, NcAreaButtonPaintData_t& data)
{
    Record("PaintNcAreaButton", &data.rect, data.source);
}
void CExtPaintManagerRecorder::PaintBarNcSplitter(CDC&, const RECT& rcSplitter, bool, CObject* pBar, LPARAM)
{
    Record("PaintBarNcSplitter", &rcSplitter, pBar);
}
void CExtPaintManagerRecorder::PaintControlBarBorders(CDC&, ControlBarBordersPaintData_t&)
{
    Record("PaintControlBarBorders", NULL, NULL);
}
void CExtPaintManagerRecorder::PaintDockingCaptionText(CDC&, const RECT& rc, LPCTSTR, CObject* pHelper, LPARAM)
{
    Record("PaintDockingCaptionText", &rc, pHelper);
}
void CExtPaintManagerRecorder::PaintMenuItemFull(CDC&, MenuItemPaintData_t&)
{
    Record("PaintMenuItemFull", NULL, NULL);
}
// The entry holds the whole bar's rectangle. Hit area, flags and thumb go to members that each
// call overwrites, so with two scroll bars painted only the second one's details remain, while
// both entries stay in the list.
void CExtPaintManagerRecorder::PaintScrollBar(CDC&, PAINTSCROLLBARDATA& data)
{
    Record("PaintScrollBar", &data.m_rcBar, data.m_pScrollBar);
    m_nLastScrollBarArea = data.m_nHitArea;
    m_nLastScrollBarDataFlags = data.m_nFlags;
    m_rcLastScrollBarThumb = data.m_rcThumb;
}
// Takes its data by value and has no separate device context parameter, unlike the other painters
// here; the data is ignored and only the name is kept.
void CExtPaintManagerRecorder::PaintHeaderItem(HeaderItemPaintData_t)
{
    Record("PaintHeaderItem", NULL, NULL);
}
void CExtPaintManagerRecorder::PaintDockerBkgnd(CDC&, CObject* pHelper, LPARAM, const RECT& rc)
{
    Record("PaintDockerBkgnd", &rc, pHelper);
}
void CExtPaintManagerRecorder::PaintSeparator(CDC&, const RECT& rc, bool, bool, CObject* pHelper, LPARAM)
{
    Record("PaintSeparator", &rc, pHelper);
}
// No rectangle is passed in, so the entry has an empty one and the window serves as the helper.
bool CExtPaintManagerRecorder::PaintDockerBkgndOrFill(bool, CDC&, CWnd* pWnd, LPARAM)
{
    Record("PaintDockerBkgndOrFill", NULL, pWnd);
    return m_bAnswer;
}
// Only the first rectangle is recorded; the second is dropped. There is no window or helper
// parameter, so the entry's object is NULL.
bool CExtPaintManagerRecorder::PaintDialogBkgnd(bool, CDC&, const RECT& rc, const RECT&, LPARAM)
{
    Record("PaintDialogBkgnd", &rc, NULL);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::PaintDialogClientBkgnd(CDC&, CWnd* pWnd, LPARAM)
{
    Record("PaintDialogClientBkgnd", NULL, pWnd);
    return m_bAnswer;
}
void CExtPaintManagerRecorder::PaintControlBkgnd(CDC&, const RECT& rc, CObject* pHelper, LPARAM)
{
    Record("PaintControlBkgnd", &rc, pHelper);
}
void CExtPaintManagerRecorder::PaintControlBkgndIfTransparent(CDC&, const RECT& rc, CObject* pHelper, LPARAM)
{
    Record("PaintControlBkgndIfTransparent", &rc, pHelper);
}
void CExtPaintManagerRecorder::PaintResizingGripper(CDC&, const RECT& rc, CObject* pHelper, LPARAM)
{
    Record("PaintResizingGripper", &rc, pHelper);
}
bool CExtPaintManagerRecorder::PaintSliderChannel(CDC&, const RECT& rc, bool, bool, CObject* pHelper, LPARAM)
{
    Record("PaintSliderChannel", &rc, pHelper);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::PaintSliderThumb(CDC&, const RECT& rc, bool, bool, bool, bool, bool, bool, bool,
                                                CObject* pHelper, LPARAM)
{
    Record("PaintSliderThumb", &rc, pHelper);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::PaintSliderTicks(CDC&, const RECT& rc, bool, bool, CObject* pHelper, LPARAM)
{
    Record("PaintSliderTicks", &rc, pHelper);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::PaintGroupBoxFrame(CDC&, const RECT& rc, COLORREF, CObject* pHelper, LPARAM)
{
    Record("PaintGroupBoxFrame", &rc, pHelper);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::PaintGroupBoxLabel(CDC&, LPCTSTR, COLORREF, HFONT, UINT, bool, const RECT& rc,
                                                  CObject* pHelper)
{
    Record("PaintGroupBoxLabel", &rc, pHelper);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::StatusBar_PaintBkgnd(CDC&, const RECT& rc, CObject* pStatusBar, LPARAM)
{
    Record("StatusBar_PaintBkgnd", &rc, pStatusBar);
    return m_bAnswer;
}
// The pane index is not kept, so calls for different panes can be told apart only by rectangle or
// order.
bool CExtPaintManagerRecorder::StatusBar_PaintPaneBkgnd(CDC&, int, const RECT& rc, CObject* pStatusBar, LPARAM)
{
    Record("StatusBar_PaintPaneBkgnd", &rc, pStatusBar);
    return m_bAnswer;
}
bool CExtPaintManagerRecorder::StatusBar_PaintPaneContent(CDC&, int, const RECT& rc, DWORD, HICON, LPCTSTR, UINT,
                                                          COLORREF, CObject* pStatusBar, LPARAM)
{
    Record("StatusBar_PaintPaneContent", &rc, pStatusBar);
    return m_bAnswer;
}
// Records the rectangle before the separator; the one after it is not kept.
bool CExtPaintManagerRecorder::StatusBar_PaintSeparator(CDC&, int, const RECT& rcBefore, const RECT&,
                                                        CObject* pStatusBar, LPARAM)
{
    Record("StatusBar_PaintSeparator", &rcBefore, pStatusBar);
    return m_bAnswer;
}
