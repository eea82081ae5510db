// Data object of a receive document (".cmr"): the receive store, the
// acceptance-filter configuration and its switch.
#pragma once

#include <afx.h>
#include "canmonitor/CANControllerConfig.h"
#include "canmonitor/CANMonitorRxMessageListe.h"

class CCANMonitorRxDocDaten : public CObject
{
    DECLARE_SERIAL(CCANMonitorRxDocDaten)

public:
    CCANMonitorRxDocDaten();
    ~CCANMonitorRxDocDaten() override;

    void Serialize(CArchive& ar) override;
    virtual void Reset();

    // Older schema read by the last Serialize, in this object or in its store;
    // the document takes it over as its older-version flag.
    BOOL IsOlderVersion() const { return m_bOlderVersion; }

    // The 2059 configuration bytes as sent to the tester (switches follow m_bFilterActive).
    void GetControllerConfiguration(_STRUCT_CANCONTROLLER_CONFIG& out) const;
    // Block of a controller order built from this document.
    void MakeSetConfig(BYTE bOrder, _STRUCT_CANCONTROLLER_SETCONFIG& out) const;

    CCANMonitorRxMessageListe* m_pListe;
    BOOL m_bFilterActive;
    _STRUCT_CANCONTROLLER_CONFIG m_Config;
    BOOL m_bTriggerApplied;

protected:
    BOOL m_bOlderVersion;
};
