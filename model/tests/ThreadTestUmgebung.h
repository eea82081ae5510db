// The surroundings of a measurement thread in the tests: the device model on
// an emulated tester, a project of five CAN nodes, a main window, an active
// view and a document window that takes the result blocks as the project
// document does (store, return the block, signal the model).
#pragma once

#include <gtest/gtest.h>

#include "device/VELKModell.h"
#include "emulator/EmuTester.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVELKDocDaten;

struct GEPOSTET
{
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<BYTE> block; // copy of the pool block a result message carried
};

class CThreadHost : public CVELKModellHost
{
public:
    HWND GetMainWnd() override { return hMain; }
    HWND GetActiveViewWnd() override { return hView; }
    HWND GetDocumentWnd() override { return hDoc; }
    BOOL HasProjectData() override { return TRUE; }
    DWORD GetBaudrate() override { return 500000; }
    int GetSelectedNodeIndex() override;
    VELKTHREADPROC GetThreadProc(VELK_MESSTHREAD kind) override;
    void ShowFatalError(LPCSTR, LPCSTR) override {}

    HWND hMain = NULL;
    HWND hView = NULL;
    HWND hDoc = NULL;
};

class ThreadTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the emulated tester with these nodes (default: the five-node segment).
    void Oeffne(const std::vector<EMU_NODE>& nodes, DWORD dwHoldMs = 400);
    static std::vector<EMU_NODE> FuenfKnoten();
    static const DWORD s_adwIDs[5];
    // The online trigger watches the quality alone (critical 60 %).
    void NurQualitaet();

    // Runs the message loop (status poll, document) until f holds; FALSE
    // when it does not within dwMax ms (a hang guard, not a timing check).
    bool PumpUntil(const std::function<bool()>& f, DWORD dwMax = 30000);
    // Runs the message loop for about dwMs.
    void Pumpe(DWORD dwMs);
    bool Laeuft(VELK_MESSTHREAD kind) { return pModell->IsMessThreadRunning(kind); }
    // Waits (without a message loop) until the log holds the text.
    bool WarteAufLog(const std::string& s, DWORD dwMax = 30000);

    std::string Log();
    void LeereLog();
    // The log lines of one thread (its name and the text after " ---> ").
    std::vector<std::string> Zeilen(const char* pszThread);
    // What reached a window.
    const std::vector<GEPOSTET>& Doc() { return s_Doc; }
    int Anzahl(const std::vector<GEPOSTET>& v, UINT nMsg, int nWParam = -1);
    const std::vector<GEPOSTET>& Main() { return s_Main; }
    const std::vector<GEPOSTET>& View() { return s_View; }
    // Frames of a command code that reached the tester (their payloads).
    std::vector<std::vector<BYTE>> Frames(BYTE code);
    // Runs an abort on a thread of its own; FALSE when it does not end (hang guard).
    bool AbortEndet(const std::function<void()>& f, DWORD dwMax = 20000);

    CThreadHost host;
    std::unique_ptr<CVELKModell> pModell;
    std::unique_ptr<CEmuTester> pTester;
    CVELKDocDaten* pDaten = NULL;

public:
    // The document window's state (one test at a time).
    static std::vector<GEPOSTET> s_Doc, s_Main, s_View;
    static bool s_bHalten;    // hold result blocks instead of taking them
    static UINT s_nHaltenNur; // with s_bHalten: only this message (0 all)
    static std::vector<MSG> s_Gehalten;
    static void Nimm(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // Takes the held blocks.
    static void Freigeben();
};
