// Helpers of the graphic tests: drawing into a bitmap and reading its pixels,
// a project with nodes whose measured values the test sets.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "platform/afx/testing/afxtest.h"

// A mouse message at (x, y) in the owner's client coordinates.
inline MSG MausMsg(HWND hWnd, UINT nMsg, WPARAM wParam, int x, int y)
{
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = nMsg;
    msg.wParam = wParam;
    msg.lParam = MAKELPARAM(x, y);
    return msg;
}

// A picture cx x cy on white, drawn by fn.
std::unique_ptr<Gdiplus::Bitmap> Zeichne(int cx, int cy, const std::function<void(Gdiplus::Graphics&)>& fn);
COLORREF Pixel(Gdiplus::Bitmap& bild, int x, int y);
// Distance of two colours (largest channel difference).
int Abstand(COLORREF a, COLORREF b);
bool IstGruen(COLORREF c);
bool IstRot(COLORREF c);
bool IstDunkel(COLORREF c);
// Saves the picture as PNG under VELK_SHOT_DIR as <lang>.<name>.png; nothing without the variable.
void SpeichereBild(Gdiplus::Bitmap& bild, const char* pszName);
std::string Sprache();

// A measurement object whose values the test writes.
struct TestMessObjekt : public CMessObjektAlle
{
    void SetzeQualitaet(int nMin, int nAktuell, int nMax)
    {
        m_nMin = nMin;
        m_nAktuell = nAktuell;
        m_nMax = nMax;
    }
    void SetzeStoerabstand(int nMin, int nAktuell, int nMax)
    {
        m_anWerte1[3] = nMin;
        m_anWerte1[4] = nAktuell;
        m_anWerte1[5] = nMax;
    }
    void SetzeFlanken(int nSMin, int nS, int nSMax, int nFMin, int nF, int nFMax)
    {
        m_anWerte2[0] = nSMin;
        m_anWerte2[1] = nS;
        m_anWerte2[2] = nSMax;
        m_anWerte2[3] = nFMin;
        m_anWerte2[4] = nF;
        m_anWerte2[5] = nFMax;
    }
};

// A node of a plain CAN project holding one measurement object for every view index.
struct TestKnoten : public CTeilnehmerCAN
{
    TestKnoten(DWORD dwID) : CTeilnehmerCAN(FALSE)
    {
        SetID(dwID);
        CMessObjektAlle* p = new CMessObjektAlle(1);
        m_MessObjekte.Add(AsMessObjekt(p));
        for (int i = 0; i < ANZAHL_ANSICHTEN; i++)
            m_anAnsicht[i] = 0;
    }
    TestMessObjekt* Objekt() { return static_cast<TestMessObjekt*>(AsAlle(m_MessObjekte.GetMessObjekt(0))); }
};

// A project document with n active nodes.
struct TestProjekt
{
    CVELKDoc doc;
    explicit TestProjekt(int nKnoten);
    CVELKDocDaten* Daten() { return doc.GetDocDaten(); }
    CTeilnehmerListe* Liste() { return Daten()->GetTeilnehmerListe(); }
    TestKnoten* Knoten(int i) { return static_cast<TestKnoten*>(Liste()->GetTeilnehmer(i)); }
};
