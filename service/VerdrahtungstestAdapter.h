// The wiring-test adapter: a switching box on a serial port whose RTS and
// DTR lines select one of four settings of the far end of the segment.
#pragma once

#include <afx.h>

// The serial port calls the adapter makes; tests put a recorder in its place.
class CSeriellerPort
{
public:
    virtual ~CSeriellerPort() {}
    virtual HANDLE Oeffnen(LPCTSTR pszName);
    virtual BOOL Funktion(HANDLE h, DWORD dwFunktion); // EscapeCommFunction
    virtual void Schliessen(HANDLE h);                 // ClearCommError, CloseHandle
};

class CVerdrahtungstestAdapter
{
public:
    // pPort: the port calls (not owned); NULL uses the system's serial port.
    explicit CVerdrahtungstestAdapter(LPCTSTR pszPort, CSeriellerPort* pPort = NULL);
    virtual ~CVerdrahtungstestAdapter();

    // Stores the mode, then sets RTS and DTR of modes 0 to 3; other modes only change the stored value.
    void SetMode(DWORD dwMode);
    // TRUE opens (and applies the stored mode), FALSE closes.
    BOOL Open(BOOL bOpen);

    DWORD GetMode() const { return m_dwMode; }
    BOOL IsOpen() const { return m_hPort != NULL; }
    const CString& GetPortName() const { return m_strPort; }

private:
    CString m_strPort;
    HANDLE m_hPort;
    DWORD m_dwMode;
    CSeriellerPort* m_pPort;
    CSeriellerPort m_SystemPort;
};
