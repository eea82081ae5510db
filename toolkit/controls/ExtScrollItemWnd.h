// Scrolling window with an item model: each direction scrolls not at all, by
// pixels, by whole items or over a virtual content of open length. It keeps
// the visible range, lets a subclass veto range changes and paints the
// visible items row by row (or column by column) through per-item virtual
// operations. Window class "Lumbra-ScrollItemWindow".
#pragma once

#include "toolkit/controls/ExtScrollWnd.h"

class CExtScrollItemWnd : public CExtScrollWnd
{
    DECLARE_DYNCREATE(CExtScrollItemWnd)
public:
    // Scroll modes of one direction.
    enum e_scroll_mode_t
    {
        ESIM_NONE = 0,
        ESIM_PIXELS = 1,
        ESIM_ITEMS = 2,
        ESIM_VIRTUAL = 3
    };
    // Item style.
    enum : DWORD
    {
        ESIS_H_MASK = 0x0003, // horizontal scroll mode (bits 0-1)
        ESIS_V_MASK = 0x000C, // vertical scroll mode (bits 2-3)
        ESIS_H_NONE = 0x0000,
        ESIS_H_PIXELS = 0x0001,
        ESIS_H_ITEMS = 0x0002,
        ESIS_H_VIRTUAL = 0x0003,
        ESIS_V_NONE = 0x0000,
        ESIS_V_PIXELS = 0x0004,
        ESIS_V_ITEMS = 0x0008,
        ESIS_V_VIRTUAL = 0x000C,
        ESIS_H_NO_THUMB_TRACK = 0x0010,
        ESIS_V_NO_THUMB_TRACK = 0x0020,
        ESIS_H_KEEP_BAR = 0x0040, // keep the bar visible but disabled when not needed
        ESIS_V_KEEP_BAR = 0x0080,
        ESIS_PAINT_BY_COLUMNS = 0x0100,
    };
    // Extended item style.
    enum : DWORD
    {
        ESISEX_THEME_COLORS = 0x80000000
    }; // colours and fonts from the theme
    // Creation flags.
    enum : BYTE
    {
        ESICF_STYLE_FROM_WINDOW = 0x01,
        ESICF_CREATED = 0x02
    };
    // Edge flags of the visible range.
    enum : DWORD
    {
        ESVR_H_BEGIN = 0x01,
        ESVR_H_END = 0x02,
        ESVR_V_BEGIN = 0x04,
        ESVR_V_END = 0x08
    };

    // The scroll state the window shows.
    struct VisibleRange_t
    {
        int m_nPosH, m_nLimitH, m_nPageH;
        int m_nPosV, m_nLimitV, m_nPageV;
        DWORD m_dwFlags;
        VisibleRange_t() : m_nPosH(0), m_nLimitH(0), m_nPageH(0), m_nPosV(0), m_nLimitV(0), m_nPageV(0), m_dwFlags(0) {}
        // The six numbers (not the flags) are equal.
        bool SameNumbers(const VisibleRange_t& other) const
        {
            return m_nPosH == other.m_nPosH && m_nLimitH == other.m_nLimitH && m_nPageH == other.m_nPageH
                   && m_nPosV == other.m_nPosV && m_nLimitV == other.m_nLimitV && m_nPageV == other.m_nPageV;
        }
    };

    CExtScrollItemWnd();
    ~CExtScrollItemWnd() override;

    BYTE m_nCreateFlags;
    DWORD m_dwItemStyle;
    DWORD m_dwItemStyleEx;
    VisibleRange_t m_range;

    // Line step of the pixel mode (process-wide, 3).
    static int g_nPixelLineStep;
    static LPCTSTR const g_lpszClassName;
    // Registers the window class once per process; false when it failed.
    static bool RegisterItemWndClass();

    // Scroll mode of a direction (0 to 3).
    int GetScrollMode(bool bHorz) const;
    const VisibleRange_t& GetVisibleRange() const { return m_range; }

    // ---- virtual operations, in their fixed order ----
    virtual DWORD GetItemStyle() const;
    virtual DWORD ModifyItemStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdate = true);
    virtual DWORD GetItemStyleEx() const;
    virtual DWORD ModifyItemStyleEx(DWORD dwRemove, DWORD dwAdd, bool bUpdate = true);
    virtual bool CreateItemWindow(CWnd* pParentWnd, const RECT& rc, UINT nID, DWORD dwItemStyle,
                                  DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL);
    virtual bool InitialUpdate();
    virtual bool SetItemScrollPos(int x, int y, bool bApply);
    virtual CSize GetItemSize();
    virtual CSize GetItemsPerPage();
    virtual bool IsAtBeginning(bool bHorz);
    virtual bool IsAtEnd(bool bHorz);
    virtual CPoint GetPaintOffset();
    // Inclusive item indexes: left..right columns, top..bottom rows.
    virtual CRect GetVisibleItemRange();
    virtual int GetHorzItemExtent(int nIndex, int* pSpaceBefore = NULL, int* pSpaceAfter = NULL);
    virtual int GetVertItemExtent(int nIndex, int* pSpaceBefore = NULL, int* pSpaceAfter = NULL);
    virtual bool SkipColumn(int nIndex, const RECT& rcVisibleRange);
    virtual bool SkipRow(int nIndex, const RECT& rcVisibleRange);
    virtual bool PaintItem(CDC& dc, int nColumn, int nRow, const RECT& rcItem, const RECT& rcCell,
                           const RECT& rcVisibleRange, bool& bStop, bool bFocus);
    virtual void PaintRow(CDC& dc, int nRow, const RECT& rcRow, const RECT& rcVisibleRange, bool& bStop, bool bFocus);
    virtual void PaintColumn(CDC& dc, int nColumn, const RECT& rcColumn, const RECT& rcVisibleRange, bool& bStop,
                             bool bFocus);
    virtual void PaintBackground(CDC& dc, bool bFocus);
    virtual void PaintItems(CDC& dc, bool bFocus);
    virtual bool HasFocus();
    virtual void DrawItemFocusRect(CDC& dc, const RECT& rc);
    virtual COLORREF GetColorShadow();
    virtual COLORREF GetColorWindow();
    virtual COLORREF GetItemColor(int nIndex);
    virtual HFONT GetItemFont(int nKind);
    virtual HFONT GetDefaultFont();
    virtual bool OnVisibleRangeChanging(const VisibleRange_t& rangeNew, const VisibleRange_t& rangeOld);
    virtual bool UpdateVisibleRange(CPoint ptPos, CSize sizeLimit, CSize sizePage, DWORD dwEdgeFlags);
    // ---- end of the virtual operations ----

    CSize GetContentSize() override;
    CSize GetPageStep(int nDirectionSign) override;
    CSize GetLineStep(int nDirectionSign) override;
    bool HideWhenNotNeeded(bool bHorz) override;
    bool CanTrackThumb(bool bHorz) override;
    CPoint GetScrollOffsetForPaint() override;
    void GetBarState(CSize sizeClient, bool& bNeedH, bool& bNeedV, CSize& sizeRange, CPoint& ptMove,
                     bool bInsideClient) override;
    bool HandleScroll(UINT nCodes, UINT nPos, bool bDoScroll = true) override;
    bool ScrollByOffset(int dx, int dy, bool bDoScroll = true) override;
    void UpdateBars() override;
    void PaintContent(CDC& dc) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    // The limits, pages and edge flags of the positions given.
    void GetRangeParts(CPoint ptPos, CSize& sizeLimit, CSize& sizePage, DWORD& dwEdgeFlags);
    // new = add | (old & ~remove); with bUpdate the bars follow at once.
    DWORD ModifyStyleWord(DWORD& dwStyle, DWORD dwRemove, DWORD dwAdd, bool bUpdate);
    // The themed bar of a direction when it holds the mouse capture.
    bool IsThemedBarTracking(int nBar);
};
