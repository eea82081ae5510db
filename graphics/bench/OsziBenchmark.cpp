// Oscilloscope redraw benchmark: the graphic with a full capture (10240
// samples, zoom 1, "log." and "phys.") drawn into a window-sized bitmap and
// copied to the window, beside a plain BitBlt of the same size in the same run.
#include "platform/afx/testing/BenchClock.h"
#include "model/CANDaten.h"
#include "records/MessTypes.h"
#include "graphics/OsziGrafik.h"

#include <afxwin.h>
#include <stdio.h>
#include <vector>

namespace {

// A frame of alternating levels with slow edges, every sample valid.
void FillCapture(CCANDaten& daten)
{
    std::vector<BYTE> block(sizeof(_STRUCT_M2_READDATA), 0);
    for (size_t i = 84; i < block.size(); i++) {
        int n = (int)(i - 84) % 128;
        block[i] = (BYTE)(n < 60 ? 220 : n < 68 ? 220 - (n - 60) * 25 : 20);
    }
    daten.SetFromM2(*reinterpret_cast<const _STRUCT_M2_READDATA*>(block.data()));
    daten.m_abAnzeige.Daten();
    daten.m_wSampleAnzahl = CANDATEN_SAMPLES;
}

} // namespace

int main()
{
    const int cx = COsziGrafik::BREITE, cy = COsziGrafik::HOEHE, nRunden = 200;
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "oszi", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, NULL, NULL, NULL, NULL);
    if (hWnd == NULL) {
        printf("no window\n");
        return 1;
    }
    CCANDaten daten;
    FillCapture(daten);
    BYTE abPegel[10] = {0, 0, 0, 0, 230, 40, 200, 15, 0, 0};
    COsziGrafik oszi;
    oszi.SetParameter(NULL, 0, 0, cx, cy, NULL, COsziGrafik::ZUSTAND_FRAME, 642, &daten, abPegel);
    for (int i = 0; i < 4; i++)
        oszi.ZoomOut();
    printf("trace points: %d (zoom %d)\n", oszi.GetPunktAnzahl(), oszi.GetZoom());

    HDC hDC = ::GetDC(hWnd);
    HDC hMem = ::CreateCompatibleDC(hDC);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hDC, cx, cy);
    HGDIOBJ hAlt = ::SelectObject(hMem, hBmp);

    // Baseline: the copy of the cached picture alone.
    double t0 = BenchNow();
    for (int i = 0; i < nRunden; i++)
        ::BitBlt(hDC, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
    ::GdiFlush();
    double dBlt = (BenchNow() - t0) / nRunden;

    double adGrafik[2];
    for (int nModus = 0; nModus < 2; nModus++) {
        oszi.SetModus(nModus);
        {
            // One drawing before the clock runs: the first sets up fonts and caches.
            Gdiplus::Graphics g(hMem);
            oszi.Draw(g);
        }
        t0 = BenchNow();
        for (int i = 0; i < nRunden; i++) {
            {
                Gdiplus::Graphics g(hMem);
                oszi.Draw(g);
            }
            ::BitBlt(hDC, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
        }
        ::GdiFlush();
        adGrafik[nModus] = (BenchNow() - t0) / nRunden;
    }

    ::SelectObject(hMem, hAlt);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hDC);
    ::DestroyWindow(hWnd);

    printf("BitBlt %dx%d:            %8.3f ms per frame\n", cx, cy, dBlt * 1000);
    printf("oscilloscope \"log.\":     %8.3f ms per frame (%.1fx the BitBlt)\n", adGrafik[0] * 1000,
           adGrafik[0] / dBlt);
    printf("oscilloscope \"phys.\":    %8.3f ms per frame (%.1fx the BitBlt)\n", adGrafik[1] * 1000,
           adGrafik[1] / dBlt);
    return 0;
}
