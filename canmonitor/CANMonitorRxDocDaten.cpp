/*
 * Holds and stores the contents of a receive document: the owned receive store, the controller
 * configuration and two switches. The constructor and Reset bring them to defaults, and Serialize
 * calls Reset before it reads, so values not yet read stand at their defaults. Writing and reading
 * follow one fixed order: store, eight reserved numbers, configuration, two switches, two reserved
 * numbers. The two configuration methods pass the stored configuration and the filter switch to
 * shared helpers.
 */
#include <afx.h>
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorUtil.h"
#include "model/MessObjekt.h"

// VERSIONABLE_SCHEMA lets Serialize see older files; without it MFC throws on a differing schema
// before Serialize can adapt.
IMPLEMENT_SERIAL(CCANMonitorRxDocDaten, CObject, VERSIONABLE_SCHEMA | 2)

CCANMonitorRxDocDaten::CCANMonitorRxDocDaten()
    : m_pListe(new CCANMonitorRxMessageListe), m_bFilterActive(FALSE), m_bTriggerApplied(FALSE), m_bOlderVersion(FALSE)
{
    CANControllerDefaultConfig(m_Config);
    Reset();
}

CCANMonitorRxDocDaten::~CCANMonitorRxDocDaten()
{
    delete m_pListe;
}

void CCANMonitorRxDocDaten::Reset()
{
    if (m_pListe != nullptr)
        m_pListe->Reset();
    m_bFilterActive = FALSE;
    CANControllerDefaultConfig(m_Config);
    m_bTriggerApplied = FALSE;
}

void CCANMonitorRxDocDaten::GetControllerConfiguration(_STRUCT_CANCONTROLLER_CONFIG& out) const
{
    CANControllerSendConfig(m_Config, m_bFilterActive, out);
}

void CCANMonitorRxDocDaten::MakeSetConfig(BYTE bOrder, _STRUCT_CANCONTROLLER_SETCONFIG& out) const
{
    CANControllerMakeSetConfig(bOrder, m_Config, m_bFilterActive, out);
}

static void SerializeConfig(CArchive& ar, _STRUCT_CANCONTROLLER_CONFIG& config)
{
    if (ar.IsStoring()) {
        ar << config.bFilter1 << (WORD)config.wMask1 << (WORD)config.wValue1;
        ar << config.bFilter2 << (WORD)config.wMask2 << (WORD)config.wValue2;
        ar << config.bListMode;
        // Raw bytes without a length, so the size of the array is part of the file format.
        ar.Write(config.abAccept, sizeof(config.abAccept));
    } else {
        WORD wMask1, wValue1, wMask2, wValue2;
        ar >> config.bFilter1 >> wMask1 >> wValue1;
        ar >> config.bFilter2 >> wMask2 >> wValue2;
        ar >> config.bListMode;
        config.wMask1 = wMask1;
        config.wValue1 = wValue1;
        config.wMask2 = wMask2;
        config.wValue2 = wValue2;
        ArchivLesen(ar, config.abAccept, sizeof(config.abAccept));
    }
}

void CCANMonitorRxDocDaten::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);

    if (ar.IsStoring()) {
        ar << m_pListe;
        for (int i = 0; i < 8; ++i)
            ar << (int)0;
        SerializeConfig(ar, m_Config);
        ar << (int)m_bFilterActive << (int)m_bTriggerApplied << (int)0 << (int)0;
        return;
    }

    // Fetched once into a local, because MFC clears the value on this call and reading the nested
    // store changes it.
    const UINT nSchema = ar.GetObjectSchema();
    PruefeSchema(ar, nSchema, 2);
    // An old store ends the reading early, and both switches then stay FALSE from here.
    Reset();
    // Reset leaves this flag alone, so a second load would otherwise inherit it.
    m_bOlderVersion = FALSE;

    // The object always keeps a store, even when reading fails.
    canmon::ReadOwnedList(ar, m_pListe);

    int nReserved;
    for (int i = 0; i < 8; ++i)
        ar >> nReserved;
    SerializeConfig(ar, m_Config);

    // The tail follows the schema of the object read last, the store's: an
    // old store ends the file after the configuration.
    if (nSchema < 2)
        m_bOlderVersion = TRUE;
    if (m_pListe->IsOlderVersion()) {
        m_bOlderVersion = TRUE;
        return;
    }
    int nValue;
    ar >> nValue;
    m_bFilterActive = nValue;
    ar >> nValue;
    m_bTriggerApplied = nValue;
    ar >> nReserved >> nReserved;
}
