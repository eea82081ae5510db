// Wiring-test adapter on a serial port.
#include "VerdrahtungstestAdapter.h"

// Switches the adapter's RTS and DTR lines through a small port class that wraps the Windows
// serial calls. Open obtains the handle and then applies the stored mode through SetMode, and the
// destructor closes the port. A failed open becomes NULL, so that NULL alone means closed
// throughout.
HANDLE CSeriellerPort::Oeffnen(LPCTSTR pszName)
{
    HANDLE h = ::CreateFileA(pszName, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    return h == INVALID_HANDLE_VALUE ? NULL : h;
}

BOOL CSeriellerPort::Funktion(HANDLE h, DWORD dwFunktion)
{
    return ::EscapeCommFunction(h, dwFunktion);
}

void CSeriellerPort::Schliessen(HANDLE h)
{
    DWORD dwErrors = 0;
    COMSTAT stat;
    ::ClearCommError(h, &dwErrors, &stat);
    ::CloseHandle(h);
}

CVerdrahtungstestAdapter::CVerdrahtungstestAdapter(LPCTSTR pszPort, CSeriellerPort* pPort)
    : m_strPort(pszPort), m_hPort(NULL), m_dwMode(3), m_pPort(pPort != NULL ? pPort : &m_SystemPort)
{}

CVerdrahtungstestAdapter::~CVerdrahtungstestAdapter()
{
    Open(FALSE);
}

void CVerdrahtungstestAdapter::SetMode(DWORD dwMode)
{
    // RTS and DTR of the modes 0 to 3.
    static const BOOL s_aLinien[4][2] = {{TRUE, FALSE}, {FALSE, TRUE}, {TRUE, TRUE}, {FALSE, FALSE}};
    // Stored before the check, so a mode set while the port is closed takes effect at the next
    // Open. Mode 1, for example, clears RTS and sets DTR.
    m_dwMode = dwMode;
    if (dwMode > 3 || m_hPort == NULL)
        return;
    m_pPort->Funktion(m_hPort, s_aLinien[dwMode][0] ? SETRTS : CLRRTS);
    m_pPort->Funktion(m_hPort, s_aLinien[dwMode][1] ? SETDTR : CLRDTR);
}

BOOL CVerdrahtungstestAdapter::Open(BOOL bOpen)
{
    if (!bOpen) {
        if (m_hPort == NULL)
            return FALSE;
        m_pPort->Schliessen(m_hPort);
        m_hPort = NULL;
        return TRUE;
    }
    // The port is opened without sharing, so an own open handle must be closed before it can be
    // opened again.
    if (m_hPort != NULL) {
        m_pPort->Schliessen(m_hPort);
        m_hPort = NULL;
    }
    m_hPort = m_pPort->Oeffnen(m_strPort);
    if (m_hPort == NULL)
        return FALSE;
    SetMode(m_dwMode);
    return TRUE;
}
