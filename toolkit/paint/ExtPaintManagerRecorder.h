// A theme that draws nothing and records which painters were asked, with
// their rectangles, so that windows can be tested without reading pixels.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"

#include <string>
#include <vector>

// Stands in for a real theme wherever a CExtPaintManager is used. A test typically calls Clear,
// sets m_bAnswer if the false path matters, lets the window paint, and then inspects m_calls
// directly or through Count and Last. An override added here must call Record with its exact
// method name, because lookups match on that text alone.
class CExtPaintManagerRecorder : public CExtPaintManager
{
public:
    // One painter call. It owns its name and rectangle, so both stay valid after the paint data is
    // gone.
    struct Call
    {
        std::string m_strName;
        // Empty when the painter had no rectangle to report.
        RECT m_rc;
        // The object the painter was called for, or NULL when none was reported. It is not owned
        // and may outlive its target, so compare it with a known address rather than dereference
        // it.
        CObject* m_pHelper;
    };
    // Entries in the order the painters were called, oldest first. It grows until Clear, so order
    // across different painters can be checked by index, for instance that a background at index 0
    // precedes a separator at index 1.
    std::vector<Call> m_calls;
    // The answer of the painters that report whether they painted.
    bool m_bAnswer = true;
    // The hit area, flags and thumb of the last scroll bar painted.
    int m_nLastScrollBarArea = -2;
    BYTE m_nLastScrollBarDataFlags = 0;
    // Starts out empty and is written only by PaintScrollBar, together with the two fields above,
    // so the three describe the same call.
    RECT m_rcLastScrollBarThumb = {0, 0, 0, 0};

    // Empties the list only. m_bAnswer and the scroll bar fields keep their values, so a test that
    // reuses the recorder must reset those itself. Pointers obtained from Last become invalid.
    void Clear() { m_calls.clear(); }
    // Number of recorded calls with exactly this name since the last Clear.
    int Count(const char* lpszName) const;
    // Latest call with this name, or NULL. The pointer refers into m_calls, so use it, or copy the
    // Call, before anything else is painted or cleared.
    const Call* Last(const char* lpszName) const;

    // The override keyword makes the build fail if a signature drifts from the base class, instead
    // of leaving a painter that is silently not recorded.
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    virtual void PaintCheckButton(CDC& dc, CheckRadioPaintData_t& data) override;
    virtual void PaintRadioButton(CDC& dc, CheckRadioPaintData_t& data) override;
    virtual void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data) override;
    virtual void PaintComboBox(CDC& dc, ComboButtonPaintData_t& data) override;
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override;
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data) override;
    virtual void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data) override;
    virtual void PaintBarNcSplitter(CDC& dc, const RECT& rcSplitter, bool bHorz, CObject* pBar,
                                    LPARAM lParam = 0) override;
    virtual void PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data) override;
    virtual void PaintDockingCaptionText(CDC& dc, const RECT& rc, LPCTSTR lpszText, CObject* pHelper,
                                         LPARAM lParam = 0) override;
    virtual void PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data) override;
    virtual void PaintScrollBar(CDC& dc, PAINTSCROLLBARDATA& data) override;
    virtual void PaintHeaderItem(HeaderItemPaintData_t data) override;
    virtual void PaintDockerBkgnd(CDC& dc, CObject* pHelper, LPARAM lUnused, const RECT& rc) override;
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0) override;
    // The painters returning bool record first and then return m_bAnswer, so a call is listed even
    // when the answer is false.
    virtual bool PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam = 0) override;
    virtual bool PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra,
                                  LPARAM lParam = 0) override;
    virtual bool PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam = 0) override;
    virtual void PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual bool PaintSliderChannel(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, CObject* pHelper,
                                    LPARAM lParam = 0) override;
    virtual bool PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool bTicksBefore, bool bTicksAfter,
                                  bool bEnabled, bool bPressed, bool bFocused, bool bHover, CObject* pHelper,
                                  LPARAM lParam = 0) override;
    virtual bool PaintSliderTicks(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, CObject* pHelper,
                                  LPARAM lParam = 0) override;
    // Default arguments come from the static type at the call site, so a call through a base
    // pointer uses the base's defaults, not these.
    virtual bool PaintGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr = (COLORREF)-1, CObject* pHelper = NULL,
                                    LPARAM lParam = 0) override;
    virtual bool PaintGroupBoxLabel(CDC& dc, LPCTSTR lpszText, COLORREF clr, HFONT hFont, UINT nDrawTextFlags,
                                    bool bEnabled, const RECT& rc, CObject* pHelper) override;
    virtual bool StatusBar_PaintBkgnd(CDC& dc, const RECT& rc, CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintPaneBkgnd(CDC& dc, int nPane, const RECT& rc, CObject* pStatusBar,
                                          LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintPaneContent(CDC& dc, int nPane, const RECT& rc, DWORD dwPaneStyle, HICON hIcon,
                                            LPCTSTR lpszText, UINT nDrawTextFlags, COLORREF clrText,
                                            CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintSeparator(CDC& dc, int nPane, const RECT& rcBefore, const RECT& rcAfter,
                                          CObject* pStatusBar, LPARAM lParam = 0) override;

protected:
    // The single place where entries are added by the painters. It is protected, so a derived
    // recorder can log further painters the same way.
    void Record(const char* lpszName, const RECT* pRect, CObject* pHelper);
};
