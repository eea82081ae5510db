// A 32-bit memory bitmap to paint into, DC state snapshots and golden images.
#pragma once

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A horizontal progress record with its border and track, position out of 100;
// kept until the end of the full expression that uses it.
inline CExtPaintManager::ProgressPaintData_t& Progress(const RECT& rc, int nPos,
                                                      CExtPaintManager::ProgressPaintData_t&& data =
                                                          CExtPaintManager::ProgressPaintData_t(NULL, RECT{}, 0, 0, true,
                                                                                                false, true))
{
    // The three fields are overwritten even in a record the caller passes in, while its other
    // settings stay. With Range at 100, nPos reads as a percentage.
    data.BarRect = rc;
    data.Pos = nPos;
    data.Range = 100;
    return data;
}

// Paints through GDI and reads back through the same memory: the DIB section is selected into the
// DC, so whatever a painter draws on dc() or hdc() shows up in m_pBits. GDI may batch its calls,
// so each method that touches m_pBits directly flushes first.
class CTestCanvas
{
public:
    CTestCanvas(int cx, int cy, COLORREF clrFill = RGB(1, 2, 3)) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bmi;
        memset(&bmi, 0, sizeof(bmi));
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the bitmap top-down, so row 0 is the top row and pixel (x, y)
        // sits at y * m_cx + x. At 32 bits a pixel, rows need no padding.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hBmp = ::CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        // The DC's original bitmap is kept because the destructor must select it back before
        // m_hBmp can be deleted.
        m_hOld = ::SelectObject(m_hDC, m_hBmp);
        Fill(clrFill);
        m_dc.Attach(m_hDC);
    }
    ~CTestCanvas()
    {
        // Detaching first leaves a single owner of the DC: the CDC destructor, which runs after
        // this body, would otherwise delete the handle a second time.
        m_dc.Detach();
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBmp);
        ::DeleteDC(m_hDC);
    }
    CDC& dc() { return m_dc; }
    HDC hdc() const { return m_hDC; }
    void Fill(COLORREF clr)
    {
        ::GdiFlush();
        // A COLORREF keeps red in the low byte, a DIB pixel keeps blue there, so the channels are
        // swapped. RGB(1, 2, 3) is 0x00030201 as a COLORREF and is stored as 0x00010203.
        for (int i = 0; i < m_cx * m_cy; ++i)
            m_pBits[i] = (GetRValue(clr) << 16) | (GetGValue(clr) << 8) | GetBValue(clr);
    }
    // Undoes the channel swap of Fill, so the result compares directly with an RGB() value.
    // Coordinates are not checked and must lie inside the canvas.
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        DWORD v = m_pBits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    std::vector<DWORD> Pixels() const
    {
        ::GdiFlush();
        std::vector<DWORD> v(m_pBits, m_pBits + m_cx * m_cy);
        // The top byte carries no colour in a BI_RGB bitmap, so it is cleared to let comparisons
        // depend on red, green and blue alone.
        for (DWORD& d : v)
            d &= 0xFFFFFF;
        return v;
    }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    int Count(COLORREF clr) const
    {
        int n = 0;
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                n += At(x, y) == clr;
        return n;
    }

private:
    int m_cx, m_cy;
    HDC m_hDC;
    HBITMAP m_hBmp;
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
    CDC m_dc;
};

// Take one snapshot with Of before painting and one after; equality shows that the painter put the
// DC back. Objects are compared by handle, so a different pen with identical properties still
// counts as a change.
struct DcState
{
    HGDIOBJ pen, brush, font, bitmap, palette;
    COLORREF text, bk;
    int bkMode, rop2, mapMode, stretch, polyFill;
    UINT align;
    POINT vpOrg, wndOrg, brushOrg, pos;
    int clipKind;
    RECT clip;
    static DcState Of(HDC h)
    {
        DcState s;
        s.pen = ::GetCurrentObject(h, OBJ_PEN);
        s.brush = ::GetCurrentObject(h, OBJ_BRUSH);
        s.font = ::GetCurrentObject(h, OBJ_FONT);
        s.bitmap = ::GetCurrentObject(h, OBJ_BITMAP);
        s.palette = ::GetCurrentObject(h, OBJ_PAL);
        s.text = ::GetTextColor(h);
        s.bk = ::GetBkColor(h);
        s.bkMode = ::GetBkMode(h);
        s.rop2 = ::GetROP2(h);
        s.mapMode = ::GetMapMode(h);
        s.stretch = ::GetStretchBltMode(h);
        s.polyFill = ::GetPolyFillMode(h);
        s.align = ::GetTextAlign(h);
        ::GetViewportOrgEx(h, &s.vpOrg);
        ::GetWindowOrgEx(h, &s.wndOrg);
        ::GetBrushOrgEx(h, &s.brushOrg);
        ::GetCurrentPositionEx(h, &s.pos);
        // GetClipRgn copies into a region that already exists. It returns 0 when the DC has no
        // clip region and leaves this one empty, 1 when it has one, and -1 on error; clipKind
        // keeps that answer apart from the box.
        HRGN r = ::CreateRectRgn(0, 0, 0, 0);
        s.clipKind = ::GetClipRgn(h, r);
        ::GetRgnBox(r, &s.clip);
        ::DeleteObject(r);
        return s;
    }
    bool operator==(const DcState& o) const
    {
        return pen == o.pen && brush == o.brush && font == o.font && bitmap == o.bitmap && palette == o.palette
               && text == o.text && bk == o.bk && bkMode == o.bkMode && rop2 == o.rop2 && mapMode == o.mapMode
               && stretch == o.stretch && polyFill == o.polyFill && align == o.align && vpOrg.x == o.vpOrg.x
               && vpOrg.y == o.vpOrg.y && wndOrg.x == o.wndOrg.x && wndOrg.y == o.wndOrg.y && brushOrg.x == o.brushOrg.x
               && brushOrg.y == o.brushOrg.y && pos.x == o.pos.x && pos.y == o.pos.y && clipKind == o.clipKind
               && ::EqualRect(&clip, &o.clip);
    }
};

inline std::string PaintTestDataPath(const char* name)
{
    const char* dir = getenv("VELK_TEST_DATA");
    std::string s = dir ? dir : "toolkit/paint/tests/data";
    // A path from the root gets a drive letter: "/data" and "a.bin" give "Z:/data/a.bin". Relative
    // paths and those that already name a drive pass unchanged.
    if (!s.empty() && s[0] == '/')
        s = "Z:" + s;
    return s + "/" + name;
}

// Golden image: width, height and the 0x00RRGGBB pixels, little endian.
// VELK_UPDATE_GOLDEN=1 rewrites the file from the canvas.
inline void ExpectGolden(const CTestCanvas& canvas, const char* name)
{
    std::string path = PaintTestDataPath(name);
    std::vector<DWORD> px = canvas.Pixels();
    const char* upd = getenv("VELK_UPDATE_GOLDEN");
    // Only the exact value "1" switches to writing, and then nothing is compared. The ASSERT
    // macros return from this function only, so the calling test runs on after a failure here.
    if (upd != NULL && strcmp(upd, "1") == 0) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f != NULL) << path;
        DWORD hdr[2] = {(DWORD)canvas.Width(), (DWORD)canvas.Height()};
        fwrite(hdr, sizeof(hdr), 1, f);
        fwrite(px.data(), sizeof(DWORD), px.size(), f);
        fclose(f);
        return;
    }
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f != NULL) << "missing golden image " << path;
    DWORD hdr[2] = {0, 0};
    // Sized from the canvas, not from the file header, so a wrong header cannot change how much is
    // read.
    std::vector<DWORD> ref(px.size());
    size_t n1 = fread(hdr, sizeof(hdr), 1, f);
    size_t n2 = fread(ref.data(), sizeof(DWORD), ref.size(), f);
    // Closed before the checks, since a failing ASSERT returns at once and would leave the file
    // open.
    fclose(f);
    ASSERT_EQ(n1, 1u);
    // The size is checked before the pixel count, so an image of other dimensions is reported as
    // such and not as a short read.
    ASSERT_EQ(hdr[0], (DWORD)canvas.Width());
    ASSERT_EQ(hdr[1], (DWORD)canvas.Height());
    ASSERT_EQ(n2, ref.size());
    // Stops at the first differing pixel and turns its index back into coordinates: on a canvas 10
    // wide, index 23 is x=3, y=2.
    for (size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(px[i], ref[i]) << name << " differs at x=" << i % canvas.Width() << " y=" << i / canvas.Width();
}

// Installs a theme for one test and the classic theme afterwards.
// High contrast as the theme sees it (the shared test display cannot change
// its system colours): the theme's own query answers true.
template <class T>
class CHighContrast : public T
{
public:
    bool IsHighContrast() const override { return true; }
};

// The display's colour depth as the themes read it, for one test.
struct ScopedBitsPerPixel
{
    explicit ScopedBitsPerPixel(int n) { CExtPaintManager::g_nTestBitsPerPixel = n; }
    // Stores 0 and not the earlier value, so nested scopes do not stack.
    ~ScopedBitsPerPixel() { CExtPaintManager::g_nTestBitsPerPixel = 0; }
};

template <class T>
struct ScopedTheme
{
    T* p;
    // EXPECT is used because ASSERT returns a value-less return, which a constructor cannot
    // contain in googletest. The struct itself never deletes p; it only hands it to the manager.
    ScopedTheme() : p(new T) { EXPECT_TRUE(g_PaintManager.InstallPaintManager(p)); }
    ~ScopedTheme() { g_PaintManager.InstallPaintManager(new CExtPaintManager); }
    T* operator->() { return p; }
};

// Fake visual-style entry points: every open gives a new handle, every
// drawing call is noted (part, state, rectangle, clip).
struct FakeThemeCall
{
    int part, state;
    RECT rc, clip;
    std::wstring text;
    DWORD flags = 0; // a text call's format
};
// Inline variables give one log shared by all translation units. FakeThemes clears it on
// construction and not on destruction, so the counts can still be read after its scope ends.
inline int g_nOpen = 0, g_nClose = 0;
inline std::vector<std::pair<int, int>> g_drawn;
inline std::vector<FakeThemeCall> g_calls;
inline std::vector<std::wstring> g_openedClasses;
// Returned by both drawing fakes, which log the call even when this is a failure code. Set it
// after constructing FakeThemes, which resets it to S_OK.
inline HRESULT g_hrDraw = S_OK;
inline HTHEME WINAPI FakeOpen(HWND, LPCWSTR lpszClass)
{
    g_openedClasses.push_back(lpszClass != NULL ? lpszClass : L"");
    // The open count doubles as the handle number: the first handles are 0x1001 and 0x1002, never
    // null and distinct until the next reset.
    return (HTHEME)(INT_PTR)(0x1000 + ++g_nOpen);
}
inline HRESULT WINAPI FakeClose(HTHEME)
{
    ++g_nClose;
    return S_OK;
}
inline HRESULT WINAPI FakeDraw(HTHEME, HDC, int nPart, int nState, const RECT* pRect, const RECT* pClip)
{
    g_drawn.push_back({nPart, nState});
    // A null rectangle is logged as all zeros, so it looks the same as an empty one at the origin.
    FakeThemeCall c{nPart, nState, pRect ? *pRect : RECT{0, 0, 0, 0}, pClip ? *pClip : RECT{0, 0, 0, 0}, L""};
    g_calls.push_back(c);
    return g_hrDraw;
}
inline HRESULT WINAPI FakeDrawText(HTHEME, HDC, int nPart, int nState, LPCWSTR lpszText, int nLength, DWORD dwFlags,
                                   DWORD, LPCRECT pRect)
{
    // A negative length means the text is null-terminated; otherwise exactly nLength characters
    // are copied.
    FakeThemeCall c{nPart, nState, pRect ? *pRect : RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0},
                    nLength < 0 ? std::wstring(lpszText) : std::wstring(lpszText, nLength), dwFlags};
    // Part 3 is logged as -3, which tells text from backgrounds in g_calls. Text calls do not
    // enter g_drawn.
    c.part = -nPart; // text calls are noted with a negative part
    g_calls.push_back(c);
    return g_hrDraw;
}
inline BOOL WINAPI FakeTrue()
{
    return TRUE;
}
inline DWORD WINAPI FakeAppProps()
{
    return STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS;
}

template <class F>
FARPROC Proc(F f)
{
    // The pointer is only carried as a FARPROC; it must be cast back to its real signature before
    // it is called.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// Puts fake visual-style entry points into a wrapper and restores it.
struct FakeThemes
{
    CExtUxTheme& ux;
    FARPROC saved[CExtUxTheme::ENTRY_COUNT];
    DWORD savedVersion;
    explicit FakeThemes(CExtUxTheme& u, bool bActive = true) : ux(u), savedVersion(u.GetCommonControlsVersion())
    {
        // Every entry is saved before the first one is replaced, so the destructor can put back
        // exactly what was there.
        for (int i = 0; i < CExtUxTheme::ENTRY_COUNT; ++i)
            saved[i] = ux.GetEntry(i);
        g_nOpen = g_nClose = 0;
        g_drawn.clear();
        g_calls.clear();
        g_openedClasses.clear();
        g_hrDraw = S_OK;
        ux.SetEntry(CExtUxTheme::ENTRY_OpenThemeData, Proc(FakeOpen));
        ux.SetEntry(CExtUxTheme::ENTRY_CloseThemeData, Proc(FakeClose));
        ux.SetEntry(CExtUxTheme::ENTRY_DrawThemeBackground, Proc(FakeDraw));
        ux.SetEntry(CExtUxTheme::ENTRY_DrawThemeText, Proc(FakeDrawText));
        // With bActive false, these entries and the version stay as the wrapper had them, and only
        // the opening, closing and drawing calls are faked.
        if (bActive) {
            ux.SetEntry(CExtUxTheme::ENTRY_IsThemeActive, Proc(FakeTrue));
            ux.SetEntry(CExtUxTheme::ENTRY_GetThemeAppProperties, Proc(FakeAppProps));
            ux.SetCommonControlsVersion(0x60000);
        }
    }
    ~FakeThemes()
    {
        // Must come before the entries are restored: handles made by FakeOpen mean nothing to the
        // real theme library, so closing them has to reach FakeClose.
        ux.CloseTheme(false);
        for (int i = 0; i < CExtUxTheme::ENTRY_COUNT; ++i)
            ux.SetEntry(i, saved[i]);
        ux.SetCommonControlsVersion(savedVersion);
        g_hrDraw = S_OK;
    }
};

// A popup menu as the themes see it over a live window: its layout direction
// and the icon column of its last item as a test sets them.
class CFakeMenuWnd : public CWnd, public IExtPaintPopupMenu
{
public:
    bool rtl = false;
    int lastIconColumn = 0;
    bool PaintMenu_IsRightToLeft() const override { return rtl; }
    int PaintMenu_GetLastItemIconColumnWidth() const override { return lastIconColumn; }
};

struct FakeMenuWindow
{
    HWND hWnd;
    CFakeMenuWnd menu;
    FakeMenuWindow()
    {
        hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 150, 100, NULL, NULL, NULL, NULL);
        menu.Attach(hWnd);
    }
    ~FakeMenuWindow()
    {
        // Detached before the window is destroyed, so the CWnd destructor finds no handle and does
        // not destroy it again.
        menu.Detach();
        ::DestroyWindow(hWnd);
    }
};

// A control bar and a bar button as the themes see them.
class CFakeBar : public CWnd, public IExtPaintBar
{
public:
    int kind = PB_TOOL_BAR;
    bool transparent = false;
    HWND dockSite = NULL, dockBar = NULL;
    bool floating = false, horz = true;
    BYTE options = 0;
    BYTE state = 0;
    DWORD style = CBRS_ALIGN_TOP;

    int PaintBar_GetKind() const override { return kind; }
    bool PaintBar_IsTransparent() const override { return transparent; }
    HWND PaintBar_GetDockSite() const override { return dockSite; }
    HWND PaintBar_GetDockBar() const override { return dockBar; }
    bool PaintBar_IsFloating() const override { return floating; }
    // Docking is derived from three fields: floating wins over the rest, and without a dockBar the
    // bar is docked neither way. A test therefore has to set dockBar before horz has an effect.
    bool PaintBar_IsDockedHorizontally() const override { return !floating && dockBar != NULL && horz; }
    bool PaintBar_IsDockedVertically() const override { return !floating && dockBar != NULL && !horz; }
    BYTE PaintBar_GetOptions() const override { return options; }
    BYTE PaintBar_GetState() const override { return state; }
    DWORD PaintBar_GetBarStyle() const override { return style; }
};

class CFakeButton : public CObject, public IExtPaintBarButton
{
public:
    // Not owned, and null until the test points it at a bar that outlives its use here.
    CWnd* bar = NULL;
    RECT rect = {0, 0, 0, 0};
    bool noFrame = false;
    CWnd* PaintButton_GetBar() const override { return bar; }
    RECT PaintButton_GetRect() const override { return rect; }
    bool PaintButton_HasNoFrame() const override { return noFrame; }
};
