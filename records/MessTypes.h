// Records shared by the measurement data: time stamp, measurement status,
// the result blocks of the tester's measurement modes, value markers.
#pragma once

#include <afx.h>

// Measured values are int32; these stand in place of a value.
const int MESSWERT_KEINWERT = 0x7FFFFFFF;
const int MESSWERT_TIMEOUT = 0x7FFFFFFE;
const int MESSWERT_UNGUELTIG = 0x7FFFFFFD;

// Measurement kinds (type codes of the measurement objects).
enum
{
    MESSART_STANDARD = 0,
    MESSART_QUALITAETSFAKTOR = 1,
    MESSART_STOERABSTAND = 2,
    MESSART_ONLINETRIGGER = 3
};

const int ANZAHL_ANSICHTEN = 5;

#pragma pack(push, 1)

// Seconds since 1970-01-01 UTC and milliseconds; all zero = no time.
struct _STRUCT_ZEITSTEMPEL
{
    int nSekunden;
    WORD wMillisekunden;
};

// The tester's measurement status record (21 bytes).
struct _STRUCT_MESSSTATUS
{
    BYTE abPegel[10];
    WORD wQualitaet; // 0..1024 = 0..100 %, 0xFFFF none
    WORD wReserve1;
    WORD wReserve2;
    WORD wReserve3;
    BYTE bStoerabstand;   // 4000 mV / 256 per unit, 255 none
    BYTE bFlankeSteigend; // 1/64 bit time, 255 none
    BYTE bFlankeFallend;
};

struct _STRUCT_M3_READDATA
{
    WORD wStatus; // 1 = time-out
    BYTE abReserve[6];
    _STRUCT_ZEITSTEMPEL Zeit;
    _STRUCT_MESSSTATUS Status;
};

struct _STRUCT_M2_READDATA
{
    WORD wStatus; // 1 = time-out
    WORD wMessKonfiguration;
    BYTE abReserve[4];
    WORD wStartOffset;
    _STRUCT_ZEITSTEMPEL Zeit;
    _STRUCT_MESSSTATUS Status;
    BYTE bFrameArt;
    WORD wBitAnzahl;
    BYTE abBits[20];
    BYTE abStuffBits[20];
    WORD wRingErster;
    WORD wRingEnde;
    BYTE abSamples[10240];
};

struct _STRUCT_M5A_READDATA
{
    BYTE bTelegrammverkehr;
    BYTE abAktuell[5]; // rising edge, falling edge, noise margin, quality WORD
    BYTE abBest[5];
    BYTE abSchlechtest[5];
    WORD wAnzahl; // status bytes that follow, at most 1000
    BYTE abStatus[1000];
};

struct _STRUCT_M5B_READDATA
{
    WORD wMessKonfiguration;
    WORD wStartOffset;
    _STRUCT_MESSSTATUS Status;
    BYTE bTriggerKanaele;
    BYTE bFrameArt;
    BYTE bFlagPosition;
    WORD wBitAnzahl;
    BYTE abBits[20];
    BYTE abStuffBits[20];
    WORD wRingErster;
    WORD wRingEnde;
    BYTE abSamples[10240];
};

#pragma pack(pop)

static_assert(sizeof(_STRUCT_ZEITSTEMPEL) == 6);
static_assert(sizeof(_STRUCT_MESSSTATUS) == 21);
static_assert(sizeof(_STRUCT_M3_READDATA) == 35);
static_assert(sizeof(_STRUCT_M2_READDATA) == 10324);
static_assert(sizeof(_STRUCT_M5A_READDATA) == 1018);
static_assert(sizeof(_STRUCT_M5B_READDATA) == 10314);

// ADC samples before the trigger point: 64..7616, and the range 578..706
// around the default is snapped to the default 642.
inline WORD BegrenzeADCSamplesVorlauf(WORD w)
{
    if (w < 64)
        w = 64;
    if (w > 7616)
        w = 7616;
    if (w >= 578 && w <= 706)
        w = 642;
    return w;
}
