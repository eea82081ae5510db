/*
 * Supplies the classic look that themes build on: fonts, colour tables, brushes and a palette,
 * along with plain default answers to layout and painting queries. Construction leaves the font
 * and brush slots empty. OnSysColorChange fills them in a fixed order: fonts and system colours
 * first, then the map from indices above 999 to table entries, then the helper brushes, which read
 * both. Setting, display and theme notifications run that same sequence. Painters then fetch
 * colours through GetColor and fonts from the stored slots, while the record types near the end
 * carry per-call data and compute fills and flags from it.
 */
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/paint/ExtPaintResource.h"

#include <afxgdiscope.h>

IMPLEMENT_SERIAL_PRIORITY(CExtPaintManager, CObject, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 0))

EXT_REGISTERED_MESSAGE(CExtPaintManager::g_nMsgPaintInheritedBackground, 40)

static const BYTE g_arrPaletteRed[7] = {0, 42, 85, 127, 170, 212, 255};
// Green and blue step by 51. Red has one level more, so its step is 255 / 6 = 42.5 and the entries
// alternate between gaps of 42 and 43.
static const BYTE g_arrPaletteGB[6] = {0, 51, 102, 153, 204, 255};

CExtPaintManager::CExtPaintManager()
    : m_mapColorTranslate(10), m_hPalette(NULL), m_clrForceSplitterBk((COLORREF)-1), m_DSS_DISABLED_style(DSS_DISABLED), m_nFontFlags(0),
      m_nBkFlags(0), m_nGripperParam(3), m_nScrollBarFlags(0)
{
    // The slots must start as NULL because DeleteFonts and DeleteHelperBrushes pass any non-NULL
    // entry to DeleteObject, and the destructor runs both even if InitFonts was never called.
    memset(m_arrHelperBrushes, 0, sizeof(m_arrHelperBrushes));
    memset(m_arrFonts, 0, sizeof(m_arrFonts));
    // Bit 0 makes CreateMenuFont prefer Tahoma for the menu font.
    if (g_PaintManager.IsWin2000OrLater())
        m_nFontFlags |= 1;
    // 7 x 6 x 6 colour cube, red outermost.
    struct
    {
        WORD palVersion;
        WORD palNumEntries;
        // LOGPALETTE declares a single trailing entry, so this local struct repeats its layout
        // with room for all 252 and is cast when the palette is created.
        PALETTEENTRY entries[252];
    } pal;
    pal.palVersion = 0x300;
    pal.palNumEntries = 252;
    int n = 0;
    for (int r = 0; r < 7; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b, ++n) {
                // The entry number works out as r * 36 + g * 6 + b. For example r = 1, g = 2, b =
                // 3 lands at 51 and holds the colour (42, 102, 153). Code that computes palette
                // indices must keep this nesting order.
                pal.entries[n].peRed = g_arrPaletteRed[r];
                pal.entries[n].peGreen = g_arrPaletteGB[g];
                pal.entries[n].peBlue = g_arrPaletteGB[b];
                pal.entries[n].peFlags = 0;
            }
    m_hPalette = ::CreatePalette((LOGPALETTE*)&pal);
    m_bmpArrowDown.LoadBitmapResource(MAKEINTRESOURCE(IDB_EXT_PM_ARROW_DOWN), RT_BITMAP, NULL, false);
    m_bmpArrowUp.LoadBitmapResource(MAKEINTRESOURCE(IDB_EXT_PM_ARROW_UP), RT_BITMAP, NULL, false);
}

// Releases what the manager created itself. The handles in m_brushes are left alone because they
// come from GetSysColorBrush and belong to the system.
CExtPaintManager::~CExtPaintManager()
{
    DeleteFonts();
    DeleteHelperBrushes();
    if (m_hPalette != NULL)
        ::DeleteObject(m_hPalette);
}

// Resets each slot to NULL after deleting it, so the method can run again, as it does on each
// InitFonts and once more from the destructor. The loop variable must stay a reference, or the
// stored handles would keep their stale values.
void CExtPaintManager::DeleteFonts()
{
    for (HFONT& h : m_arrFonts) {
        if (h != NULL)
            ::DeleteObject(h);
        h = NULL;
    }
}

void CExtPaintManager::DeleteHelperBrushes()
{
    for (HBRUSH& h : m_arrHelperBrushes) {
        if (h != NULL)
            ::DeleteObject(h);
        h = NULL;
    }
}

// ---- theme-independent services ----

bool CExtPaintManager::IsDpiScalingEnabled(int nAxis) const
{
    // The range is checked before the shift, since shifting by a negative count is undefined. Axes
    // 0, 1 and 2 correspond to bits 0, 1 and 2 of m_nDpiFlags.
    if (nAxis < 0 || nAxis > 2)
        return false;
    return (g_PaintManager.m_nDpiFlags & (1 << nAxis)) != 0;
}

// Axis 0 uses the horizontal DPI, 1 the vertical and 2 the combined value. A disabled or
// out-of-range axis returns the value unscaled. MulDiv rounds to nearest, so 15 at 144 DPI becomes
// 22.5 and then 23; at 96 DPI the value is unchanged.
int CExtPaintManager::ScaleByDpi(int nValue, int nAxis) const
{
    if (!IsDpiScalingEnabled(nAxis))
        return nValue;
    int nDpi = nAxis == 0 ? g_PaintManager.m_nDpiX : nAxis == 1 ? g_PaintManager.m_nDpiY : g_PaintManager.m_nDpiXY;
    return ::MulDiv(nValue, nDpi, 96);
}

UINT CExtPaintManager::GetThemeNameStringId() const
{
    return 29750;
}
int CExtPaintManager::GetMenuSeparatorHeight() const
{
    return 6;
}
bool CExtPaintManager::IsUsingOsThemeColors() const
{
    return false;
}

// A non-zero stored level is returned as it is. With a stored 0 on Vista or later the answer is
// worked out on each call and not saved, so it follows composition or theming being switched at
// run time. Composition is tested first because themes are normally active along with it, and the
// theme test would otherwise answer 5 instead of 6.
int CExtPaintManager::GetOsVisualStyleLevel() const
{
    CExtPaintManagerAutoPtr& owner = g_PaintManager;
    if (owner.m_nVisualStyleLevel == 0 && owner.IsWinVistaOrLater()) {
        if (owner.m_DWM.IsCompositionEnabled())
            return 6;
        if (owner.m_UxTheme.IsAppThemed())
            return 5;
    }
    return owner.m_nVisualStyleLevel;
}

// Judges by the button face colour alone: pure white or pure black counts as high contrast,
// whatever the system accessibility setting says.
bool CExtPaintManager::IsHighContrast() const
{
    COLORREF clr = ::GetSysColor(COLOR_BTNFACE);
    return clr == RGB(255, 255, 255) || clr == RGB(0, 0, 0);
}

void CExtPaintManager::SerializeSynchronizationData(CArchive&)
{}

const CExtAnimationParameters* CExtPaintManager::GetAnimationParameters(int, CObject*, const void*, LPARAM) const
{
    return &g_DefAnimationParameters;
}

// Does nothing here. OnSysColorChange calls it before rebuilding anything, so at that point the
// old fonts and brushes still exist.
void CExtPaintManager::OnPaintPassDone(CObject*, LPARAM)
{}

// ---- skinned frame queries: the classic look has no skinned frame ----

bool CExtPaintManager::NcFrame_IsSkinned(const CObject*, LPARAM) const
{
    return false;
}
HRGN CExtPaintManager::NcFrame_GenerateSkinFrameRegion(const RECT&, const CObject*, LPARAM) const
{
    return NULL;
}
int CExtPaintManager::NcFrame_GetCaptionHeight(bool, const CObject*, LPARAM) const
{
    return 0;
}
// Both rectangles are cleared even though there is no frame, so a caller that subtracts them as
// borders gets zero instead of leftover values.
int CExtPaintManager::NcFrame_GetFrameBorders(RECT& rc, RECT& rcWithCaption, const CObject*, LPARAM) const
{
    ::SetRectEmpty(&rc);
    ::SetRectEmpty(&rcWithCaption);
    return 0;
}
void CExtPaintManager::NcFrame_Paint(CDC&, const CExtCmdIcon*, LPCTSTR, UINT, const RECT&, const RECT&, const RECT&,
                                     const RECT&, const RECT&, const RECT&, const RECT&, const RECT&, bool, bool, bool,
                                     int, int, int, int, const CObject*, LPARAM) const
{}
RECT CExtPaintManager::NcFrame_GetHtRect(RECT& rc, UINT, bool, bool, bool, const CExtCmdIcon*, const CObject*,
                                         const MINMAXINFO*, LPARAM) const
{
    ::SetRectEmpty(&rc);
    return rc;
}
void CExtPaintManager::NcFrame_CalcLayout(const CExtCmdIcon*, LPCTSTR, int, RECT& rcIcon, RECT& rcText, RECT& rcHelp,
                                          RECT& rcMin, RECT& rcMax, RECT& rcClose, const CObject*, const MINMAXINFO*,
                                          LPARAM) const
{
    // The output rectangles are emptied through pointers because an initializer list would copy
    // the RECTs and leave the caller's ones untouched.
    for (RECT* p : {&rcIcon, &rcText, &rcHelp, &rcMin, &rcMax, &rcClose})
        ::SetRectEmpty(p);
}
// These fixed values also feed NcFrame_RecalcWindowRect, so changing them moves the caption strip
// computed there.
bool CExtPaintManager::NcFrame_GetMetrics(int& nFrameWidth, int& nFrameHeight, int& nSmallCaptionHeight, const CObject*,
                                          LPARAM, LPARAM) const
{
    nFrameWidth = nFrameHeight = 3;
    nSmallCaptionHeight = 17;
    return true;
}
bool CExtPaintManager::NcFrame_QueryFlag(const CObject*, UINT, LPARAM, LPARAM) const
{
    return false;
}
bool CExtPaintManager::NcFrame_RecalcWindowRect(RECT& rc, const CObject* pFrame, LPARAM l1, LPARAM l2) const
{
    // The small caption strip of a window: inside its side borders, below its
    // top border, as high as the small caption.
    const CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, const_cast<CObject*>(pFrame));
    // The downcast yields NULL for a NULL pointer or an object that is not a CWnd. In those cases,
    // or without a window handle, rc is left unwritten and the caller must check the result.
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    int cx = 0, cy = 0, nCaption = 0;
    NcFrame_GetMetrics(cx, cy, nCaption, pFrame, l1, l2);
    // Only the width of the screen rectangle is used; the result is relative to the window's own
    // top-left corner. With borders of 3 and a caption of 17, a window 200 pixels wide gives (3,
    // 3, 197, 20).
    RECT rcWnd;
    ::GetWindowRect(pWnd->GetSafeHwnd(), &rcWnd);
    ::SetRect(&rc, cx, cy, rcWnd.right - rcWnd.left - cx, cy + nCaption);
    return true;
}
void CExtPaintManager::PaintBarNcSplitter(CDC&, const RECT&, bool, CObject*, LPARAM)
{}
bool CExtPaintManager::NcFrame_GetSmallCloseButtonRect(RECT&, const RECT&, const CObject*, const CObject*,
                                                       const CObject*, LPARAM) const
{
    return false;
}
RECT CExtPaintManager::GetBarCaptionTextMargins(RECT& rc, const CObject*, LPARAM) const
{
    ::SetRectEmpty(&rc);
    return rc;
}
// No real width can be -1, so callers have to test for it before using the result in layout. The
// height, gripper and caption queries below answer the same way.
int CExtPaintManager::GetBarSplitterWidth(const CObject*, LPARAM) const
{
    return -1;
}
int CExtPaintManager::GetBarSplitterHeight(const CObject*, LPARAM) const
{
    return -1;
}
int CExtPaintManager::GetBarGripperWidth(const CObject*, LPARAM) const
{
    return -1;
}
int CExtPaintManager::GetBarCaptionHeight(const CObject*, LPARAM) const
{
    return -1;
}
void* CExtPaintManager::NcFrame_QueryObject(const CObject*, UINT, LPARAM) const
{
    return NULL;
}
SIZE CExtPaintManager::GetToolBarButtonExtraSize(SIZE& size, const CObject*, LPARAM) const
{
    size.cx = size.cy = 0;
    return size;
}
void CExtPaintManager::AdjustToolBarButtonSize(CObject*, SIZE&)
{}

// ---- tool bar and status bar queries ----

HFONT CExtPaintManager::ToolBar_GetFont(bool, CObject*)
{
    return NULL;
}
// On false the output parameters are not written, so the caller must already hold usable values.
// The other queries in this group that return false leave their outputs alone too.
bool CExtPaintManager::ToolBar_GetBorders(RECT&, int&, int&, CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::ToolBar_GetContentExpandButtonSize(SIZE&, SIZE, const RECT&, bool, CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::StatusBar_HidePaneBorders(CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::StatusBar_PaintBkgnd(CDC&, const RECT&, CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::StatusBar_PaintPaneBkgnd(CDC&, int, const RECT&, CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::StatusBar_PaintPaneContent(CDC&, int, const RECT&, DWORD, HICON, LPCTSTR, UINT, COLORREF,
                                                  CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::StatusBar_PaintSeparator(CDC&, int, const RECT&, const RECT&, CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::QueryControlFont(HFONT&, CObject*, LPARAM)
{
    return false;
}
LPCDLGTEMPLATE CExtPaintManager::AdjustDialogTemplate(LPCDLGTEMPLATE, CObject*, bool, LPARAM)
{
    return NULL;
}

// ---- fonts ----

static int CALLBACK FindFontFamilyProc(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM lParam)
{
    *(bool*)lParam = true;
    // Zero stops the enumeration; one match is enough to prove that the family exists.
    return 0;
}

// EnumFontFamilies calls the callback for fonts of the named family, and the callback sets bFound
// through its last parameter. Without a match it is not called and the flag stays false. An empty
// name is rejected first.
static bool IsFontFamilyInstalled(LPCTSTR lpszFace)
{
    if (lpszFace == NULL || *lpszFace == 0)
        return false;
    bool bFound = false;
    HDC hDC = ::GetDC(NULL);
    ::EnumFontFamilies(hDC, lpszFace, (FONTENUMPROC)FindFontFamilyProc, (LPARAM)&bFound);
    ::ReleaseDC(NULL, hDC);
    return bFound;
}

// Returns a shared stock handle that callers must not delete. InitFonts compares against this
// function's result to tell stock fonts from created ones, so both creators must use it as their
// fallback.
static HFONT StockGuiFont()
{
    HFONT h = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    return h != NULL ? h : (HFONT)::GetStockObject(SYSTEM_FONT);
}

// Fills ncm with the system's menu and small caption fonts. The face name is replaced only for
// bMenuFace, and only by a family that is installed; otherwise the system's own face stays.
// Returns false when the metrics cannot be read, and ncm must not be used then.
static bool ReadNonClientMetrics(NONCLIENTMETRICSA& ncm, bool bTahoma, bool bMenuFace)
{
    memset(&ncm, 0, sizeof(ncm));
    // 340 is the ANSI structure without its last field, iPaddedBorderWidth: ten 4-byte integers
    // and five 60-byte LOGFONTA records. Systems from before that field was added reject the
    // larger size, and later ones still accept this one.
    ncm.cbSize = 340;
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0))
        return false;
    const BYTE nCharSet = (BYTE)::GetTextCharset(NULL);
    ncm.lfMenuFont.lfCharSet = nCharSet;
    ncm.lfSmCaptionFont.lfCharSet = nCharSet;
    if (!bMenuFace)
        return true;
    // The resource manager may name a face; else "Tahoma" when preferred.
    LPCTSTR lpszFace = g_ResourceManager->GetFontFaceName();
    if (lpszFace != NULL && *lpszFace != 0 && IsFontFamilyInstalled(lpszFace))
        lstrcpynA(ncm.lfMenuFont.lfFaceName, lpszFace, LF_FACESIZE);
    else if (bTahoma && IsFontFamilyInstalled(_T("Tahoma")))
        lstrcpyA(ncm.lfMenuFont.lfFaceName, "Tahoma");
    return true;
}

// The result may be a new font or a stock one, so the caller has to compare it with StockGuiFont
// before deleting it.
HFONT CExtPaintManager::CreateMenuFont()
{
    NONCLIENTMETRICSA ncm;
    if (!ReadNonClientMetrics(ncm, (m_nFontFlags & 1) != 0, true))
        return StockGuiFont();
    HFONT h = ::CreateFontIndirectA(&ncm.lfMenuFont);
    return h != NULL ? h : StockGuiFont();
}

HFONT CExtPaintManager::CreateCaptionFont()
{
    NONCLIENTMETRICSA ncm;
    if (!ReadNonClientMetrics(ncm, false, false))
        return StockGuiFont();
    HFONT h = ::CreateFontIndirectA(&ncm.lfSmCaptionFont);
    // The first font only shows that the system's description can be realised. It is deleted
    // before h is reused, so the handle does not leak, and the font handed out is made again with
    // normal weight.
    if (h != NULL) {
        ::DeleteObject(h);
        ncm.lfSmCaptionFont.lfWeight = FW_NORMAL;
        h = ::CreateFontIndirectA(&ncm.lfSmCaptionFont);
    }
    return h != NULL ? h : StockGuiFont();
}

// Returns false for a NULL handle or when GetObject fails, with lf zeroed in both cases.
static bool GetLogFontOf(HFONT h, LOGFONT& lf)
{
    memset(&lf, 0, sizeof(lf));
    return h != NULL && ::GetObject(h, sizeof(lf), &lf) != 0;
}

// Creates a new font from the description of hBase, which is left untouched; the caller owns the
// result. A negative weight or escapement means keep the base's value, so passing -1 for both
// gives a plain copy. Returns NULL when hBase cannot be read, so one failed base font makes the
// variants derived from it NULL as well.
static HFONT FontVariant(HFONT hBase, int nWeight, int nEscapement, bool bArial)
{
    LOGFONT lf;
    if (!GetLogFontOf(hBase, lf))
        return NULL;
    if (nWeight >= 0)
        lf.lfWeight = nWeight;
    if (nEscapement >= 0) {
        // Angles are in tenths of a degree, so 900 is 90 degrees. Escapement and orientation are
        // set together because GDI requires them to match in its default graphics mode.
        lf.lfEscapement = lf.lfOrientation = nEscapement;
        if (bArial)
            lstrcpy(lf.lfFaceName, _T("Arial"));
    }
    return ::CreateFontIndirect(&lf);
}

// Rebuilds the font slots and then reloads the system colours and brushes. Font handles fetched
// earlier become invalid here, so callers should ask again rather than keep them. The order
// matters: bold and rotated fonts derive from the two base fonts, and the copies derive from the
// rotated ones.
void CExtPaintManager::InitFonts()
{
    g_PaintManager.InitUserExApi();
    // Stock fonts come back from the creators when no metrics can be read;
    // they must not be deleted, so each stored font is a private copy.
    DeleteFonts();
    HFONT hMenu = CreateMenuFont(), hCaption = CreateCaptionFont();
    m_arrFonts[FONT_NORMAL] = FontVariant(hMenu, -1, -1, false);
    m_arrFonts[FONT_CAPTION] = FontVariant(hCaption, -1, -1, false);
    // The intermediate font is no longer needed once its copy is stored. The comparison keeps a
    // stock fallback from being deleted.
    if (hMenu != StockGuiFont())
        ::DeleteObject(hMenu);
    if (hCaption != StockGuiFont())
        ::DeleteObject(hCaption);
    m_arrFonts[FONT_BOLD] = FontVariant(m_arrFonts[FONT_NORMAL], FW_HEAVY, -1, false);
    m_arrFonts[FONT_CAPTION_BOLD] = FontVariant(m_arrFonts[FONT_CAPTION], FW_HEAVY, -1, false);
    LOGFONT lf;
    if (GetLogFontOf(m_arrFonts[FONT_NORMAL], lf)) {
        // Marlett is a symbol font, so without SYMBOL_CHARSET the font mapper could choose another
        // face. The height follows the menu check mark: a system value of 15 gives 14. If the
        // normal font is missing, this slot stays NULL.
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfWeight = 0;
        lf.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK) - 1;
        lstrcpy(lf.lfFaceName, _T("Marlett"));
        m_arrFonts[FONT_GLYPH] = ::CreateFontIndirect(&lf);
    }
    const bool bArial = (g_PaintManager.m_nOsFlagsA & 0x02) != 0 || g_PaintManager.IsWinNT4();
    // Each row gives a base slot, then its 270 degree and 90 degree slots. The rows for bold fonts
    // rely on those slots having been filled above.
    static const int arrBases[4][3] = {{FONT_NORMAL, FONT_NORMAL_270, FONT_NORMAL_90},
                                       {FONT_CAPTION, FONT_CAPTION_270, FONT_CAPTION_90},
                                       {FONT_BOLD, FONT_BOLD_270, FONT_BOLD_90},
                                       {FONT_CAPTION_BOLD, FONT_CAPTION_BOLD_270, FONT_CAPTION_BOLD_90}};
    for (const auto& b : arrBases) {
        m_arrFonts[b[1]] = FontVariant(m_arrFonts[b[0]], -1, 2700, bArial);
        m_arrFonts[b[2]] = FontVariant(m_arrFonts[b[0]], -1, 900, bArial);
    }
    static const int arrCopies[6][2] = {{FONT_COPY_CAPTION, FONT_CAPTION},
                                        {FONT_COPY_CAPTION_270, FONT_CAPTION_270},
                                        {FONT_COPY_CAPTION_90, FONT_CAPTION_90},
                                        {FONT_COPY_CAPTION_BOLD, FONT_CAPTION_BOLD},
                                        {FONT_COPY_CAPTION_BOLD_270, FONT_CAPTION_BOLD_270},
                                        {FONT_COPY_CAPTION_BOLD_90, FONT_CAPTION_BOLD_90}};
    // These are real copies and not shared handles, because DeleteFonts deletes each slot
    // separately and a shared handle would be deleted twice.
    for (const auto& c : arrCopies)
        m_arrFonts[c[0]] = FontVariant(m_arrFonts[c[1]], -1, -1, false);
    // This slot was already filled by the rotation loop, so that font is deleted before the slot
    // is overwritten. Its final content is a copy of the rotated caption font, which must exist by
    // now.
    if (m_arrFonts[FONT_NORMAL_90] != NULL)
        ::DeleteObject(m_arrFonts[FONT_NORMAL_90]);
    m_arrFonts[FONT_NORMAL_90] = FontVariant(m_arrFonts[FONT_CAPTION_90], -1, -1, false);

    // Grows the tables to at least SYS_COLOR_COUNT entries so that the loop below can assign by
    // index. On later runs nothing is added, and entries beyond the system range are left as they
    // are.
    while (m_colors.GetSize() < SYS_COLOR_COUNT)
        m_colors.Add(::GetSysColor(COLOR_BTNFACE));
    while (m_brushes.GetSize() < SYS_COLOR_COUNT)
        m_brushes.Add(::GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < SYS_COLOR_COUNT; ++i) {
        m_colors[i] = ::GetSysColor(i);
        m_brushes[i] = ::GetSysColorBrush(i);
    }
}

// The manager keeps ownership of the handle. It is NULL until InitFonts has run and is replaced by
// the next InitFonts.
HFONT CExtPaintManager::GetNormalFont(CObject*, LPARAM)
{
    return m_arrFonts[FONT_NORMAL];
}

// ---- colours and brushes ----

HBRUSH CExtPaintManager::GetBrush(int nColorIndex)
{
    // Unlike GetColor this does not translate indices above 999; they are out of range here and
    // fall back to the button face.
    if (nColorIndex < 0 || nColorIndex >= m_brushes.GetSize())
        nColorIndex = COLOR_BTNFACE;
    // Reached with an index still out of range only while the table is too short, for instance
    // before InitFonts has filled it.
    if (nColorIndex >= m_brushes.GetSize())
        return ::GetSysColorBrush(COLOR_BTNFACE);
    return m_brushes[nColorIndex];
}

bool CExtPaintManager::LookupTranslatedColor(int nIndex, int& nTableIndex) const
{
    return m_mapColorTranslate.Lookup(nIndex, nTableIndex) != FALSE;
}

// Indices above 999 are first mapped to a table entry: in the classic map 1003 leads to 22, so
// m_colors[22] is returned. An unmapped or out-of-range index ends at the button face, and while
// the table is too short the system is asked directly, so the call gives a colour even before
// InitFonts.
COLORREF CExtPaintManager::GetColor(int nColorIndex, CObject*, LPARAM)
{
    if (nColorIndex > 999) {
        int n = COLOR_BTNFACE;
        if (!m_mapColorTranslate.Lookup(nColorIndex, n))
            n = COLOR_BTNFACE;
        nColorIndex = n;
    }
    if (nColorIndex < 0 || nColorIndex >= m_colors.GetSize())
        nColorIndex = COLOR_BTNFACE;
    if (nColorIndex >= m_colors.GetSize())
        return ::GetSysColor(COLOR_BTNFACE);
    return m_colors[nColorIndex];
}

// Overwrites an existing entry or appends a new one. Callers must use the returned index, not the
// one they passed: with 31 entries in the table, asking for 40 stores the colour at 31 and returns
// 31.
int CExtPaintManager::InstallColor(COLORREF clr, int nIndex)
{
    if (nIndex >= 0 && nIndex < m_colors.GetSize()) {
        m_colors[nIndex] = clr;
        return nIndex;
    }
    return (int)m_colors.Add(clr);
}

COLORREF CExtPaintManager::GetMenuFrameFillColor(CObject* pHelper, LPARAM lParam)
{
    return GetColor(1000, pHelper, lParam);
}

// An RGB value has a zero high byte, so (COLORREF)-1 cannot be confused with a real colour, black
// included. Callers must test for it before drawing.
COLORREF CExtPaintManager::GetShadowTintColor()
{
    return (COLORREF)-1;
}
COLORREF CExtPaintManager::GetScrollBarSkinColor()
{
    return (COLORREF)-1;
}
double CExtPaintManager::GetScrollBarSkinLightness()
{
    return 0.0;
}
int CExtPaintManager::GetOptionalMetric() const
{
    return -1;
}

// Entries beyond the system range are cut off, so colours appended with InstallColor must be
// installed again after this call. Otherwise repeated system changes would keep growing the table,
// and old indices would point at colours of an earlier scheme.
void CExtPaintManager::InitClassicTranslatedColors()
{
    m_mapColorTranslate.RemoveAll();
    if (m_colors.GetSize() > SYS_COLOR_COUNT)
        m_colors.SetSize(SYS_COLOR_COUNT);
    static const int arrMap[][2] = {{1000, 15}, {1001, 15}, {1002, 15}, {1003, 22}, {1004, 22}, {1005, 22}, {1006, 20},
                                    {1007, 20}, {1008, 20}, {1009, 16}, {1010, 16}, {1011, 16}, {1012, 21}, {1013, 21},
                                    {1014, 21}, {1015, 8},  {1016, 8},  {1017, 17}, {1018, 8},  {1019, 14}, {1020, 17},
                                    {1021, 5},  {1022, 5},  {1023, 8},  {1024, 8},  {1025, 14}, {1026, 14}, {1027, 15},
                                    {1029, 15}, {1028, 13}, {1030, 13}, {1031, 5},  {1032, 16}, {1033, 16}};
    for (const auto& e : arrMap)
        m_mapColorTranslate.SetAt(e[0], e[1]);
}

void CExtPaintManager::InitTranslatedColors()
{
    InitClassicTranslatedColors();
}

// x moved towards y by p/q per channel.
static COLORREF MixTowards(COLORREF x, COLORREF y, int p, int q)
{
    // The half case uses integer division, which truncates, whereas MulDiv rounds. Moving 192
    // towards 255 by 1/2 gives 192 + 31 = 223, where MulDiv would give 224. By 3/5 it gives 192 +
    // 38 = 230. Differences may be negative, since the channel bytes are promoted to int before
    // subtracting.
    if (p * 2 == q) {
        return RGB(GetRValue(x) + (GetRValue(y) - GetRValue(x)) / 2, GetGValue(x) + (GetGValue(y) - GetGValue(x)) / 2,
                   GetBValue(x) + (GetBValue(y) - GetBValue(x)) / 2);
    }
    return RGB(GetRValue(x) + ::MulDiv(GetRValue(y) - GetRValue(x), p, q),
               GetGValue(x) + ::MulDiv(GetGValue(y) - GetGValue(x), p, q),
               GetBValue(x) + ::MulDiv(GetBValue(y) - GetBValue(x), p, q));
}

static HBRUSH PatternBrush(COLORREF p, COLORREF q, UINT a, UINT b, UINT c, UINT d, COLORREF r)
{
    HBITMAP hBmp = CExtPaintManager::CreateDitherBitmap(p, q, a, b, c, d, r);
    if (hBmp == NULL)
        return NULL;
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted right away.
    HBRUSH h = ::CreatePatternBrush(hBmp);
    ::DeleteObject(hBmp);
    return h;
}

// Slots come in pairs: the even one is built from the manager's colours and the odd one from the
// live system colours. The two differ only where the manager's table or map departs from the
// system. It needs InitFonts and InitTranslatedColors to have run, because GetColor reads what
// they fill.
void CExtPaintManager::InitHelperBrushes()
{
    DeleteHelperBrushes();
    auto T = [this](int n) { return GetColor(n); };
    auto S = [](int n) { return ::GetSysColor(n); };
    if (GetDisplayBitsPerPixel() > 8) {
        // The order of this list is the slot numbering and has to agree with the indices used in
        // the low-colour branch below.
        const COLORREF arr[HELPER_BRUSH_COUNT] = {
            MixTowards(T(15), T(20), 1, 2), MixTowards(S(15), S(20), 1, 2), MixTowards(T(16), T(15), 1, 2),
            MixTowards(S(16), S(15), 1, 2), MixTowards(T(15), T(20), 3, 5), MixTowards(S(15), S(20), 3, 5),
            MixTowards(T(16), T(15), 2, 5), MixTowards(S(16), S(15), 2, 5), MixTowards(T(15), T(20), 4, 5),
            MixTowards(S(15), S(20), 4, 5), MixTowards(T(16), T(15), 1, 5), MixTowards(S(16), S(15), 1, 5)};
        for (int i = 0; i < HELPER_BRUSH_COUNT; ++i)
            m_arrHelperBrushes[i] = ::CreateSolidBrush(arr[i]);
        return;
    }
    // With 8 bits per pixel or fewer, mixed colours may not be available as solid ones, so two
    // colours are combined in a pattern. The first pass, k = 0, fills the even slots from the
    // manager's colours, and the second fills the odd slots from the system.
    for (int k = 0; k < 2; ++k) {
        auto X = [&](int n) { return k == 0 ? T(n) : S(n); };
        m_arrHelperBrushes[0 + k] = PatternBrush(X(15), X(20), 1, 1, 0, 0, (COLORREF)-1);
        m_arrHelperBrushes[4 + k] = PatternBrush(X(15), X(20), 1, 1, 1, 1, X(20));
        m_arrHelperBrushes[8 + k] = PatternBrush(X(15), X(20), 1, 1, 2, 2, X(20));
        m_arrHelperBrushes[2 + k] = PatternBrush(X(16), X(15), 1, 1, 0, 0, (COLORREF)-1);
        m_arrHelperBrushes[6 + k] = PatternBrush(X(16), X(15), 1, 1, 1, 1, (COLORREF)-1);
        m_arrHelperBrushes[10 + k] = PatternBrush(X(21), X(16), 1, 1, 0, 0, (COLORREF)-1);
    }
}

// ---- system changes and theme data ----

void CExtPaintManager::OnSysColorChange()
{
    // The hook comes first, while the old resources are still in place. After it the steps depend
    // on each other: InitFonts loads m_colors, InitTranslatedColors trims it and sets up the map,
    // and InitHelperBrushes reads both through GetColor.
    OnPaintPassDone(this, 0);
    InitFonts();
    InitTranslatedColors();
    InitHelperBrushes();
}
void CExtPaintManager::OnSettingChange(WPARAM, LPARAM)
{
    OnSysColorChange();
}
void CExtPaintManager::OnDisplayChange(int, int, int)
{
    OnSysColorChange();
}
void CExtPaintManager::OnThemeChanged(WPARAM, LPARAM)
{
    OnSysColorChange();
}
// Nothing is read or written, so the archive position does not move and the call still reports
// success.
bool CExtPaintManager::SerializeTheme(CArchive&, bool)
{
    return true;
}

// ---- metrics ----

bool CExtPaintManager::IsToolBarRowBkgndNeeded(CObject*)
{
    return false;
}
SIZE CExtPaintManager::GetPushedOffset()
{
    return SIZE{1, 1};
}
void CExtPaintManager::GetToolBarButtonOffset(SIZE& size, bool) const
{
    size.cx = size.cy = 0;
}
void CExtPaintManager::GetCornerRoundingSize(SIZE& size) const
{
    size.cx = size.cy = 0;
}
void CExtPaintManager::GetResizingGripperSize(SIZE& size, CObject*, LPARAM) const
{
    size.cx = size.cy = 16;
}
int CExtPaintManager::GetMenuCheckSize()
{
    return ::GetSystemMetrics(SM_CYMENUCHECK);
}
SIZE CExtPaintManager::GetFocusRectMargins() const
{
    return SIZE{6, 6};
}
int CExtPaintManager::GetMenuSpareMetric() const
{
    return 8;
}
int CExtPaintManager::GetDropDownButtonWidth(CObject*, LPARAM) const
{
    return ScaleByDpi(15, 0);
}
int CExtPaintManager::GetDropDownButtonWidthAlt(CObject* pHelper, LPARAM lParam) const
{
    return GetDropDownButtonWidth(pHelper, lParam);
}
void CExtPaintManager::GetControlBarMargins(RECT& rc, CObject*, LPARAM) const
{
    ::SetRect(&rc, 0, 3, 3, 3);
}

// Text height plus 2, so a font with a height of 16 gives 18. Without a screen DC, or if the
// metrics cannot be read, the result is 2, as for a height of zero. The font selector is declared
// after the DC, so it is destroyed before it.
int CExtPaintManager::GetCaptionFontSize(bool bBold)
{
    HFONT hFont = m_arrFonts[bBold ? FONT_BOLD : FONT_NORMAL];
    CScopedWindowDC hDC(NULL, ::GetDC(NULL));
    if (hDC == NULL)
        return 2;
    CScopedSelect font(hDC, hFont);
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof(tm));
    ::GetTextMetrics(hDC, &tm);
    return tm.tmHeight + 2;
}

int CExtPaintManager::GetMenuTipShadowSize() const
{
    return 3;
}
int CExtPaintManager::GetPopupMenuShadowSize() const
{
    return 4;
}
bool CExtPaintManager::IsMenuCombinedWithExcludeArea(CObject*)
{
    return false;
}
bool CExtPaintManager::IsExpandMenuCombinable()
{
    return false;
}
int CExtPaintManager::QueryBarDragParameter()
{
    return 0;
}
bool CExtPaintManager::GetRibbonBitmapMetrics(int*, int*, int*, int*, int*, int*, CObject*, LPARAM)
{
    return false;
}
const CExtPaintManager::SCROLLBARSKINDATA* CExtPaintManager::GetScrollBarSkin(bool, CObject*, LPARAM, bool)
{
    return NULL;
}
CFont* CExtPaintManager::GetTipFont(CObject*, LPARAM)
{
    return NULL;
}
COLORREF CExtPaintManager::GetTipTextColor(CObject*, LPARAM)
{
    return (COLORREF)-1;
}
void CExtPaintManager::GetHeaderItemMargins(RECT& rc, int, int, CObject*, LPARAM)
{
    ::SetRect(&rc, 3, 2, 3, 2);
}
void CExtPaintManager::GetHeaderItemIconMargins(int& nBefore, int& nAfter, int, int, CObject*, LPARAM)
{
    nBefore = nAfter = 3;
}
int CExtPaintManager::GetHeaderSortArrowSpacing(int, int, CObject*, LPARAM)
{
    return 3;
}
int CExtPaintManager::GetHeaderButtonIconSpacing(int, int, CObject*, LPARAM)
{
    return 3;
}
int CExtPaintManager::GetHeaderSpacingAlt(int, int, CObject*, LPARAM)
{
    return 3;
}
int CExtPaintManager::GetHeaderSortArrowWidth(int, int, CObject*, LPARAM)
{
    return 15;
}

COLORREF CExtPaintManager::GetControlTextColor(CDC*, bool, bool, bool, bool, CObject*, LPARAM)
{
    return (COLORREF)-1;
}

// ---- painters brought by the button, menu, bar, frame and header families.
// The base bodies below draw nothing (or the plainest classic form); the
// themes of those families override them. The menu pieces are drawn in
// ExtPaintManagerMenuItems.cpp. ----

void CExtPaintManager::PaintDockerBkgnd(CDC&, CObject*, LPARAM, const RECT&)
{}
// Top-left colour 1033, bottom-right 20.
void CExtPaintManager::PaintControlFrame(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    // Index 1033 is mapped to 16, the 3D shadow colour, in the classic table. A dark top-left edge
    // against a light bottom-right one makes the frame look sunken.
    dc.Draw3dRect(&rc, GetColor(1033, pHelper, lParam), GetColor(COLOR_3DHILIGHT, pHelper, lParam));
}
// Caption buttons and window-command glyphs: ExtPaintCaptionButtons.cpp.
// Menu borders, sizing strip, caption band and in-place fields: ExtPaintMenuAreas.cpp.
// Push buttons, check boxes and radio buttons: ExtPaintButtons.cpp.
void CExtPaintManager::EmptyPaintHook(CDC&, const RECT&, CObject*, LPARAM, LPARAM, LPARAM)
{}
// Optional hooks that let other code supply edit and dialog colours. They start as NULL, and
// GetEditFrameColors tests each one before calling it.
void (*CExtPaintManager::g_pfnGetEditFrameColors)(CObject*, COLORREF&, COLORREF&) = NULL;
bool (*CExtPaintManager::g_pfnGetResizableDialogBkColor)(CWnd*, COLORREF&) = NULL;

// For an edit control the parent colour comes from the dialog hook if that answers, else from the
// edit hook, else from the button face when the parent is a CDialog. If none applies, clrParent
// stays (COLORREF)-1 and PaintEditFrame substitutes colour 1000. A missing background becomes the
// window colour.
void CExtPaintManager::GetEditFrameColors(const ControlFramePaintData_t& data, COLORREF& clrBk, COLORREF& clrParent)
{
    clrBk = clrParent = (COLORREF)-1;
    // Looking the class up by name avoids depending on its header. The result is NULL when no such
    // class is registered, and the edit-specific part is then skipped.
    CRuntimeClass* pEdit = CRuntimeClass::FromName("CExtEdit");
    if (data.Source != NULL && pEdit != NULL && data.Source->IsKindOf(pEdit)) {
        if (g_pfnGetEditFrameColors != NULL)
            g_pfnGetEditFrameColors(data.Source, clrBk, clrParent);
        CWnd* pParent = ((CWnd*)data.Source)->GetSafeHwnd() != NULL ? ((CWnd*)data.Source)->GetParent() : NULL;
        COLORREF clrDialog = (COLORREF)-1;
        if (pParent != NULL && g_pfnGetResizableDialogBkColor != NULL
            && g_pfnGetResizableDialogBkColor(pParent, clrDialog))
            clrParent = clrDialog;
        else if (clrParent == (COLORREF)-1 && pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CDialog)))
            clrParent = ::GetSysColor(COLOR_BTNFACE);
    }
    if (clrBk == (COLORREF)-1)
        clrBk = GetColor(COLOR_WINDOW, data.Source, data.LParam);
}

// Three rings: the background inside, a middle ring that shows hover and
// focus, an outer ring in the parent's colour.
void CExtPaintManager::PaintEditFrame(CDC& dc, ControlFramePaintData_t& data)
{
    const RECT& rc = data.Rect;
    // Anything under 2 pixels wide or high is skipped, because shrinking it by one on each side
    // would turn the rectangle inside out.
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2)
        return;
    COLORREF B, P;
    GetEditFrameColors(data, B, P);
    const bool bEnabled = data.Has(ControlFramePaintData_t::ENABLED);
    const bool bHover = data.Has(ControlFramePaintData_t::HOVER);
    const bool bFocused = data.Has(ControlFramePaintData_t::FOCUSED);
    auto C = [&](int n) { return GetColor(n, data.Source, data.LParam); };
    COLORREF M1 = C(1000), M2 = M1;
    COLORREF O1 = P != (COLORREF)-1 ? P : C(1000), O2 = O1;
    // Hover with focus colours both rings, while either one alone changes just the middle ring and
    // the outer one keeps the parent's colour. A disabled control matches none of the branches and
    // keeps the flat defaults.
    if (bEnabled && bHover && bFocused) {
        M1 = C(COLOR_3DDKSHADOW);
        M2 = C(COLOR_3DFACE);
        O1 = C(COLOR_3DSHADOW);
        O2 = C(COLOR_3DHILIGHT);
    } else if (bEnabled && (bHover || bFocused)) {
        M1 = C(COLOR_3DSHADOW);
        M2 = C(COLOR_3DHILIGHT);
    } else if (bEnabled) {
        M1 = M2 = dc.GetNearestColor(AdjustColorHLS(C(COLOR_3DFACE), 0, -0.1, 0));
    }
    RECT r = rc;
    ::InflateRect(&r, -1, -1);
    dc.Draw3dRect(&r, B, B);
    // Without hover and focus the middle ring lies on the given rectangle and the outer one a
    // pixel outside it. For (0, 0, 100, 20) that outer ring is (-1, -1, 101, 21). With hover or
    // focus the middle ring covers the background ring at (1, 1, 99, 19) and the outer one lies on
    // the given rectangle.
    if (!bHover && !bFocused)
        r = rc;
    dc.Draw3dRect(&r, M1, M2);
    ::InflateRect(&r, 1, 1);
    dc.Draw3dRect(&r, O1, O2);
}
// Combo box faces and header items: ExtPaintControls.cpp.
SIZE CExtPaintManager::CalcCaptionTextSize(CaptionTextSizeData_t data)
{
    // The record is passed by value, so this changes a local copy; the caller gets the size only
    // through the return value. Empty text or a missing DC gives zero without the margins.
    data.Size = SIZE{0, 0};
    if (data.Text == NULL || data.Text[0] == _T('\0') || data.DC == NULL)
        return data.Size;
    CScopedSelect font(data.DC, GetNormalFont(data.Source, data.LParam));
    RECT rc = {0, 0, 0, 0};
    ::DrawText(data.DC, data.Text, -1, &rc, DT_SINGLELINE | DT_CALCRECT);
    // DT_CALCRECT measures without drawing. The margins add 20 to the width and 8 to the height,
    // so text of 60 by 13 gives 80 by 21.
    data.Size = SIZE{rc.right - rc.left + 20, rc.bottom - rc.top + 8};
    return data.Size;
}
void CExtPaintManager::OnPopupMenuPaint(CObject*, CDC&, int, LPARAM)
{}
void CExtPaintManager::ExcludeRegionCorners(HRGN, const RECT&, bool, int)
{}
bool CExtPaintManager::PaintTipBkgnd(CDC&, const RECT&, bool, CObject*, LPARAM)
{
    return false;
}
bool CExtPaintManager::PaintProgressBar(CDC&, ProgressPaintData_t&)
{
    return false;
}

// Turns the position into an offset and a filled length inside a bar of nLength pixels. Both are
// zero when the range or the length is not positive, which also rules out a division by zero.
void CExtPaintManager::ProgressPaintData_t::CalcFill(int nLength, int& nOffset, int& nFill) const
{
    nOffset = nFill = 0;
    if (Range <= 0 || nLength <= 0)
        return;
    const int nPos = Pos < 0 ? 0 : (Pos > Range ? Range : Pos);
    if (!IsEndless()) {
        // With a length of 200, position 30 and range 120, the fill is 50 and starts at offset 0.
        nFill = ::MulDiv(nLength, nPos, Range);
        return;
    }
    nFill = EndlessDen != 0 ? ::MulDiv(nLength, EndlessNum, EndlessDen) : nLength;
    // The clamp keeps the block inside the bar when the fraction is negative or greater than one.
    nFill = nFill < 0 ? 0 : (nFill > nLength ? nLength : nFill);
    // Only the free space is travelled, so the block ends flush with the bar at full range. A
    // fraction of 1/4 on a length of 200 gives a block of 50; at position 60 of 120 it starts at
    // 75, and at 120 it starts at 150.
    nOffset = ::MulDiv(nLength - nFill, nPos, Range);
}
bool CExtPaintManager::PaintSliderTicks(CDC&, const RECT&, bool, bool, CObject*, LPARAM)
{
    return false;
}
void CExtPaintManager::PaintToolBarBkgndGradient(CDC&, CObject*, LPARAM)
{}

// ---- glyphs ----

void CExtPaintManager::PaintGlyph(CDC& dc, int x, int y, const GlyphPattern_t& glyph, const COLORREF* pColors)
{
    const int cx = glyph.GetWidth(), cy = glyph.GetHeight();
    RECT rc = {x, y, x + cx, y + cy};
    // Skipping glyphs outside the clip region saves a SetPixel call for each of their pixels.
    if (pColors == NULL || !::RectVisible(dc.GetSafeHdc(), &rc))
        return;
    for (int row = 0; row < cy; ++row)
        for (int col = 0; col < cx; ++col) {
            int v = glyph.GetAt(col, row);
            if (v != 0)
                ::SetPixel(dc.GetSafeHdc(), x + col, y + row, pColors[v]);
        }
}

void CExtPaintManager::PaintGlyphCentered(CDC& dc, const RECT& rcIn, const GlyphPattern_t& glyph,
                                          const COLORREF* pColors)
{
    RECT rc = rcIn;
    // Swapping reversed edges lets callers pass rectangles in either direction; w and h are then
    // never negative.
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A glyph that does not fit is left out altogether rather than drawn over the edges.
    if (w == 0 || h == 0 || w < glyph.GetWidth() || h < glyph.GetHeight())
        return;
    // Integer division puts the odd pixel to the right and below: a glyph 9 wide in a space of 16
    // has 3 pixels before it and 4 after.
    PaintGlyph(dc, rc.left + (w - glyph.GetWidth()) / 2, rc.top + (h - glyph.GetHeight()) / 2, glyph, pColors);
}

// ---- menu item record ----

CExtPaintManager::MenuItemPaintData_t::MenuItemPaintData_t()
    : Source(NULL), LParam(0), ItemRect{0, 0, 0, 0}, RowRect{0, 0, 0, 0}, IconColumnWidth(0), Text(_T("")),
      AccelText(_T("")), DescriptionText(_T("")), Icon(NULL), SysCmdId(0), Font(NULL), Flags(0),
      Flags2(0), InPlaceRect{0, 0, 0, 0}, SplitFlags(0), CustomBkColor((COLORREF)-1), CustomTextColor((COLORREF)-1)
{}

CExtPaintManager::MenuItemPaintData_t::MenuItemPaintData_t(CObject* pSource, const RECT& rcItem, const RECT& rcRow,
                                                           int nIconColumnWidth, LPCTSTR lpszText,
                                                           LPCTSTR lpszAccelText, CExtCmdIcon* pIcon, bool bPopup,
                                                           bool bSelected, bool bChecked, bool bRadio,
                                                           bool bIndeterminate, bool bEnabled, bool bRarelyUsed,
                                                           bool bRarelyUsedPrev, bool bRarelyUsedNext, UINT nSysCmdId,
                                                           HFONT hFont)
    : MenuItemPaintData_t()
{
    Source = pSource;
    ItemRect = rcItem;
    RowRect = rcRow;
    IconColumnWidth = nIconColumnWidth;
    // NULL text is replaced by an empty string, so painters can read Text and AccelText without a
    // NULL test.
    Text = lpszText != NULL ? lpszText : _T("");
    AccelText = lpszAccelText != NULL ? lpszAccelText : _T("");
    Icon = pIcon;
    // Eight flags fill this byte, so the ninth, RARELY_USED_NEXT, is kept in Flags2 and has to be
    // tested there. Fields without a parameter, such as the description text and custom colours,
    // keep the values from the default constructor.
    Flags = (BYTE)((bPopup ? POPUP : 0) | (bSelected ? SELECTED : 0) | (bChecked ? CHECKED : 0) | (bRadio ? RADIO : 0)
                   | (bIndeterminate ? INDETERMINATE : 0) | (bEnabled ? ENABLED : 0) | (bRarelyUsed ? RARELY_USED : 0)
                   | (bRarelyUsedPrev ? RARELY_USED_PREV : 0));
    Flags2 = (BYTE)(bRarelyUsedNext ? RARELY_USED_NEXT : 0);
    SysCmdId = nSysCmdId;
    Font = hFont;
}

// An icon object that exists but is empty is reported as NULL, so callers need a single test to
// decide whether there is an icon to draw.
CExtCmdIcon* CExtPaintManager::MenuItemPaintData_t::GetIcon() const
{
    return (Icon != NULL && !Icon->IsEmpty()) ? Icon : NULL;
}
