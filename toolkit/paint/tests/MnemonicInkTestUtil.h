// Where a painter puts the underline of a caption's "&" letter, against where
// it draws that letter: both read back from the pixels of left-aligned paints.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/testing/DibCanvas.h"

#include <gtest/gtest.h>

namespace mnemonictest {

// Captions of the program's menus, buttons and labels in both languages.
inline const std::vector<std::string>& Captions()
{
    static const std::vector<std::string> captions = {
        "E&igenschaften...",
        "Speichern &unter...",
        "Sei&tenansicht...",
        "Druckerein&richtung...",
        "Bezeichnun&g:",
        "Messung &Alle Teilnehmer",
        "Messung &Ein Teilnehmer",
        "Messung &Online Trigger",
        "Take over &measurement...",
        "Save &As...",
        "P&roperties...",
        "Print Pre&view...",
    };
    return captions;
}

struct Ink
{
    int nLeft = -1, nRight = -1; // columns; -1 when nothing differs
};

// Columns where two paints of the same size differ.
inline Ink Difference(const afxtest::DibCanvas& a, const afxtest::DibCanvas& b)
{
    Ink ink;
    for (int y = 0; y < a.cy; y++)
        for (int x = 0; x < a.cx; x++)
            if (a.At(x, y) != b.At(x, y)) {
                if (ink.nLeft < 0 || x < ink.nLeft)
                    ink.nLeft = x;
                if (x > ink.nRight)
                    ink.nRight = x;
            }
    return ink;
}

struct Mnemonic
{
    Ink line;   // the underline: what the "&" adds to the caption
    Ink letter; // the letter: what it adds to the text before it
};

// paint(text, canvas) paints a left-aligned text (with "&" marks) onto a fresh canvas.
inline Mnemonic FindMnemonic(const std::string& caption, int cx, int cy,
                             const std::function<void(const std::string&, afxtest::DibCanvas&)>& paint)
{
    size_t nAmp = caption.find('&');
    std::string plain = caption.substr(0, nAmp) + caption.substr(nAmp + 1);
    afxtest::DibCanvas withLine(cx, cy), without(cx, cy), upToLetter(cx, cy), beforeLetter(cx, cy);
    paint(caption, withLine);
    paint(plain, without);
    paint(plain.substr(0, nAmp + 1), upToLetter);
    paint(plain.substr(0, nAmp), beforeLetter);
    return Mnemonic{Difference(withLine, without), Difference(upToLetter, beforeLetter)};
}

// Text of a failure: the caption with both column ranges.
inline std::string Describe(const std::string& caption, const Mnemonic& m)
{
    return caption + ": underline " + std::to_string(m.line.nLeft) + ".." + std::to_string(m.line.nRight) + ", letter "
           + std::to_string(m.letter.nLeft) + ".." + std::to_string(m.letter.nRight);
}

// The underline is there and lies under the letter (one column of slack on each side).
inline bool UnderTheLetter(const Mnemonic& m)
{
    return m.line.nLeft >= 0 && m.letter.nLeft >= 0 && m.line.nLeft >= m.letter.nLeft - 1
           && m.line.nRight <= m.letter.nRight + 1;
}

// Each caption set as a window's text and printed (cx x cy): its underline
// stands under its letter. what names the case in a failure.
inline void ExpectWindowUnderlinesUnderTheirLetters(HWND hWnd, int cx, int cy, const std::string& what)
{
    for (const std::string& caption : Captions()) {
        Mnemonic m = FindMnemonic(caption, cx, cy, [&](const std::string& text, afxtest::DibCanvas& c) {
            ::SetWindowTextA(hWnd, text.c_str());
            c.Print(hWnd);
        });
        EXPECT_TRUE(UnderTheLetter(m)) << what << ": " << Describe(caption, m);
    }
}

// As FindMnemonic, for a window of any process in front: each text set as its
// caption and read back from the screen once settle() has let it paint.
inline Mnemonic FindScreenMnemonic(HWND hWnd, const std::string& caption, const std::function<void()>& settle)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    Mnemonic m = FindMnemonic(caption, rc.right - rc.left, rc.bottom - rc.top,
                              [&](const std::string& text, afxtest::DibCanvas& c) {
                                  ::SetWindowTextA(hWnd, text.c_str());
                                  settle();
                                  HDC hScreen = ::GetDC(NULL);
                                  ::BitBlt(c.hDC, 0, 0, c.cx, c.cy, hScreen, rc.left, rc.top, SRCCOPY);
                                  ::ReleaseDC(NULL, hScreen);
                              });
    ::SetWindowTextA(hWnd, caption.c_str());
    return m;
}

} // namespace mnemonictest
