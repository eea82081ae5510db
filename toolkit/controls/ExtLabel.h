// Static control drawn in the current theme: background, text with custom
// colours and font attributes, an icon, or an image of its own in one of five
// image modes, with an optional tooltip in the toolkit's tip window.
#pragma once

#include <afxwin.h>

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtPmBridge.h"

class CExtPaintManager;
class CExtPopupMenuTipWnd;

class CExtLabel : public CStatic, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtLabel)
public:
    // Image modes of the label's own bitmap.
    enum e_image_mode_t
    {
        IMAGE_NATURAL = 0,
        IMAGE_TILE = 1,
        IMAGE_STRETCH = 2,
        IMAGE_FIT = 3,
        IMAGE_FILL = 4
    };
    // m_nLabelFlags
    enum
    {
        LABEL_SYNC_NOTIFY = 0x01
    };
    // m_nFontFlags
    enum
    {
        FONT_BOLD = 0x01,
        FONT_ITALIC = 0x02,
        FONT_UNDERLINE = 0x04,
        FONT_STRIKEOUT = 0x08
    };
    // m_nTextFlags
    enum
    {
        TEXT_CACHED = 0x01
    };

    // Class-wide default of bit LABEL_SYNC_NOTIFY for new labels.
    static bool g_bDefaultSyncNotify;

    CExtLabel();
    ~CExtLabel() override;

    RECT m_rcTextMargins;
    int m_nTipShape; // shape in the tip window; 0: no tooltip
    BYTE m_nLabelFlags;
    CString m_sToolTipText;
    BYTE m_nFontFlags;
    COLORREF m_clrTextNormal, m_clrTextDisabled; // -1: the theme's
    COLORREF m_clrBackground;                    // -1: the theme's

    virtual CExtPopupMenuTipWnd* GetTipWnd();
    virtual void ShowTip(CExtPopupMenuTipWnd* pTipWnd, const RECT& rcWnd);
    virtual void PaintBackground(CDC* pDC, const RECT& rc);
    virtual void PaintText(CDC* pDC, const RECT& rc, LPCTSTR lpszText, UINT nDrawTextFlags, bool bEnabled);
    virtual COLORREF GetTextColor(bool bEnabled);
    virtual HFONT GetLabelFont();
    virtual void PaintLabel(CDC* pDC, const RECT& rcClient);

    COLORREF GetBkColor() const { return m_clrBackground; }
    void SetBkColor(COLORREF clr);
    COLORREF GetTextColorCustom(bool bEnabled) const { return bEnabled ? m_clrTextNormal : m_clrTextDisabled; }
    int GetImageMode() const { return m_nImageMode; }
    int SetImageMode(int nMode);
    // Null or an empty bitmap empties the label's image; else it is copied.
    bool SetBitmap(const CExtBitmap* pBitmap);
    const CExtBitmap& GetLabelBitmap() const { return m_bitmap; }

    HWND GetBridgeWindow() const override { return m_hWnd; }
    // The font attributes of the flags applied to a font description.
    static void ApplyFontFlags(LOGFONT& lf, BYTE nFontFlags);

protected:
    CString m_sText;
    BYTE m_nTextFlags;
    CExtBitmap m_bitmap;
    int m_nImageMode;

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The static types the label keeps the text of.
    bool IsTextType() const;
    CExtPaintManager* LabelPaintManager();
    void PaintImage(CDC& dc, const RECT& rc, DWORD dwStyle);
};
