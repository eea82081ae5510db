// Node scan and baud-rate scan: the timer-driven exchange with the tester and
// the evaluation of its reports, as the two scan dialogs run them. The tester
// and the timer are reached through two small interfaces, so that the scans
// also run without windows.
#pragma once

#include <afx.h>
#include "model/ScanResource.h"

class CVELKDocDaten;
class CVELKModell;

#define SCAN_TIMER_ID 256
#define SCAN_TIMER_MS 100

// Tester states the scans wait for (byte 2 of the status).
#define SCAN_ZUSTAND_BAUDRATE_ERGEBNIS 2
#define SCAN_ZUSTAND_TEILNEHMERSCAN 4

// No baud-rate entry.
#define SCAN_KEIN_EINTRAG 0x7FFFFFFF

// The tester as the scans use it.
class CScanGeraet
{
public:
    virtual ~CScanGeraet() {}

    virtual BOOL IsConnected() = 0;
    // The tester's measurement state as last reported.
    virtual BYTE GetGeraeteStatus() = 0;
    virtual BOOL VELKStartM0(const BYTE* pParam24) = 0;
    virtual BOOL VELKReadM0(BYTE* pErgebnis12) = 0;
    virtual BOOL VELKStopM0() = 0;
    virtual BOOL VELKStartM1(const BYTE* pParam4) = 0;
    virtual BOOL VELKReadM1(BYTE* pErgebnis5) = 0;
    virtual BOOL VELKStopM1() = 0;
};

// The tester of a device model (the program's model when none is given);
// the state is the one the model's status poll stored last.
class CScanGeraetModell : public CScanGeraet
{
public:
    explicit CScanGeraetModell(CVELKModell* pModell = NULL) : m_pModell(pModell) {}

    BOOL IsConnected() override;
    BYTE GetGeraeteStatus() override;
    BOOL VELKStartM0(const BYTE* pParam24) override;
    BOOL VELKReadM0(BYTE* pErgebnis12) override;
    BOOL VELKStopM0() override;
    BOOL VELKStartM1(const BYTE* pParam4) override;
    BOOL VELKReadM1(BYTE* pErgebnis5) override;
    BOOL VELKStopM1() override;

private:
    CVELKModell* Modell() const;

    CVELKModell* m_pModell;
};

// The scan's timer.
class CScanTimer
{
public:
    virtual ~CScanTimer() {}
    virtual BOOL StartTimer(UINT_PTR nID, UINT nElapse) = 0;
    virtual void StopTimer(UINT_PTR nID) = 0;
};

// The timer of a window (the dialog's): WM_TIMER with the id goes to it.
class CScanTimerFenster : public CScanTimer
{
public:
    explicit CScanTimerFenster(HWND hWnd = NULL) : m_hWnd(hWnd) {}
    void SetFenster(HWND hWnd) { m_hWnd = hWnd; }

    BOOL StartTimer(UINT_PTR nID, UINT nElapse) override { return ::SetTimer(m_hWnd, nID, nElapse, NULL) != 0; }
    void StopTimer(UINT_PTR nID) override { ::KillTimer(m_hWnd, nID); }

private:
    HWND m_hWnd;
};

// What a timer tick asks of the dialog (bits).
enum
{
    SCAN_NICHTS = 0x00,
    SCAN_BEENDEN = 0x01,        // end the dialog through its cancel path
    SCAN_TEXT = 0x02,           // show the texts again
    SCAN_TEILNEHMER_NEU = 0x04, // a node was added: document modified, views and dialogs updated (0, 1, 0, 1)
    SCAN_AUSGEWERTET = 0x08,    // bit times evaluated: the animation stops on frame 5, OK as IsUebernehmbar
    SCAN_UEBERNEHMEN = 0x10,    // an entry was found: OK becomes the default button and gets the focus
};

/////////////////////////////////////////////////////////////////////////////
// What both scans share: the start of the dialog, the ticks of the scan
// timer in the tester state the scan waits for, and the end.

class CScanBasis
{
public:
    virtual ~CScanBasis();

    // Start of the dialog: FALSE when the dialog is to end at once (no
    // tester, no project data, start command failed, no timer).
    BOOL Start(CVELKDocDaten* pDaten);
    // One tick of the scan timer (other ids: nothing).
    UINT OnTimer(UINT_PTR nIDEvent);
    // The dialog's end (OK or cancel): the stop command (always) and the timer.
    void Stop();

    BOOL IsTimerAktiv() const { return m_bTimer; }

protected:
    CScanBasis(CScanGeraet* pGeraet, CScanTimer* pTimer, BYTE bZustand);

    // The scan's own commands and texts.
    virtual BOOL SendeStart() = 0;
    virtual void StartText() = 0;
    // A tick in the awaited state: reads and handles the tester's result.
    virtual UINT Lies() = 0;
    virtual void SendeStop() = 0;

    CScanGeraet* m_pGeraet;
    CScanTimer* m_pTimer;
    CVELKDocDaten* m_pDaten;

private:
    BYTE m_bZustand;
    BOOL m_bTimer;
};

/////////////////////////////////////////////////////////////////////////////
// Node scan (mode M1): every identifier the tester reports becomes a node of
// the project unless it is invalid for the CAN type or already there.

class CTeilnehmerScan : public CScanBasis
{
public:
    CTeilnehmerScan(CScanGeraet* pGeraet, CScanTimer* pTimer);

    // One report; TRUE when it added a node.
    BOOL Meldung(DWORD dwRawID);

    UINT GetMeldungen() const { return m_nMeldungen; }
    UINT GetHinzugefuegt() const { return m_nHinzugefuegt; }
    const CString& GetStatusText() const { return m_strStatus; }
    const CString& GetAnzahlText() const { return m_strAnzahl; }

protected:
    BOOL SendeStart() override;
    void StartText() override;
    UINT Lies() override;
    void SendeStop() override;

private:
    UINT m_nMeldungen;
    UINT m_nHinzugefuegt;
    CString m_strStatus;
    CString m_strAnzahl;
};

/////////////////////////////////////////////////////////////////////////////
// Baud-rate scan (mode M0): six bit-time measurements, the project's entry
// on which two of their three means agree, else the measured rate. Every
// tick evaluates again while the tester holds its result.

class CBaudratenScan : public CScanBasis
{
public:
    CBaudratenScan(CScanGeraet* pGeraet, CScanTimer* pTimer);

    // Evaluation of six bit times (ticks of 64 MHz) against the project data.
    UINT Auswerten(const WORD awBitzeit[6]);

    // The entry of the project data that two of the three means fall into
    // (the last of overlapping entries; headings never); SCAN_KEIN_EINTRAG when none.
    static int SucheEintrag(const CVELKDocDaten& daten, const WORD awBitzeit[6]);

    // Bit rate of the found entry in bit/s, 0 until one was found.
    int GetBaudrate() const { return m_nBaudrate; }
    // The entry of the last evaluation, SCAN_KEIN_EINTRAG when none.
    int GetEintrag() const { return m_nEintrag; }
    BOOL IsUebernehmbar() const { return m_nEintrag != SCAN_KEIN_EINTRAG; }
    const CString& GetText() const { return m_strText; }

protected:
    BOOL SendeStart() override;
    void StartText() override;
    UINT Lies() override;
    void SendeStop() override;

private:
    int m_nBaudrate;
    int m_nEintrag;
    CString m_strText;
};
