// Measurement answers of the emulated tester: what it reports of the nodes of
// its simulated bus segment (the 21-byte status record, the captured frame of
// a node with its sampled bit stream, logger and trigger data of the online
// trigger).
#pragma once

#include "EmuTester.h"
#include "records/CANFrameGenerator.h"
#include "records/MessTypes.h"

#include <vector>

// A node's signal as readable values; EmuEncodeSignal turns it into the
// tester's status record. Levels are sample units (0..255, recessive high).
struct EMU_SIGNAL
{
    BYTE bDominantUnten = 20;  // lowest dominant sample (peak-to-peak bottom)
    BYTE bDominantOben = 50;   // highest dominant sample
    BYTE bRezessivUnten = 200; // lowest recessive sample
    BYTE bRezessivOben = 230;  // highest recessive sample (peak-to-peak top)
    int nQualitaet = 95;       // percent, -1: none
    int nStoerabstand = 2000;  // millivolts, -1: none
    int nFlankeSteigend = 6;   // 1/64 bit time, -1: none
    int nFlankeFallend = 4;    // 1/64 bit time, -1: none
};

// The status record of the values (21 bytes into pStatus).
void EmuEncodeSignal(const EMU_SIGNAL& signal, BYTE* pStatus);
// A node with identifier (bit 31: extended), signal and the data frame it sends.
EMU_NODE EmuMakeNode(DWORD dwRawId, const EMU_SIGNAL& signal, BYTE bDLC = 0, const BYTE* pData = NULL);

// The CAN type (1 CAN, 2 CANopen, 3 DeviceNet, 4 J1939) of a start block's
// type word, else of its configuration word.
int EmuCanTyp(WORD wCanTyp, WORD wKonfiguration);
// The frame a node sends on a segment of the CAN type; *pbFrameArt receives
// the frame-kind byte the tester reports with it.
CANFRAME_PARAMETER EmuNodeFrame(const EMU_NODE& node, int nCanTyp, BYTE* pbFrameArt);
// Index of the node a start block names by its identifier and configuration
// word (bit 2: extended identifier); -1 when the segment has no such node.
int EmuFindNode(const std::vector<EMU_NODE>& nodes, WORD wKonfiguration, DWORD dwID);

// Result blocks. A node pointer of NULL gives the blocks of a segment
// without that node (time-out status, no values, no frame).
void EmuFillM3(const EMU_NODE* pNode, DWORD dwSekunden, WORD wMillisekunden, _STRUCT_M3_READDATA& data);
void EmuFillM2(const EMU_NODE* pNode, int nCanTyp, WORD wKonfiguration, WORD wVorlauf, DWORD dwSekunden,
               WORD wMillisekunden, _STRUCT_M2_READDATA& data);

// The online trigger's start record (17 bytes) as the tester reads it.
struct EMU_M5_START
{
    WORD wCanTyp = 0;
    WORD wKonfiguration = 0;
    WORD wVorlauf = 0;
    WORD wQualitaetSchwelle = 0;    // quality raw values below it are an error
    BYTE bStoerabstandSchwelle = 0; // noise-margin raw values below it
    BYTE bFlankeSteigend = 255;     // edges above it
    BYTE bFlankeFallend = 255;
    BYTE bKanalMaske = 0;
    WORD wAufloesung = 100; // logger slot in ms
};
EMU_M5_START EmuParseM5Start(const BYTE* p17);
// Trigger channels 4 to 7 (bits 4..7) a status record is in error for.
BYTE EmuFehlerKanaele(const BYTE* pStatus, const EMU_M5_START& start);
// Logger data: traffic flag, current values of node iAktuell, best and worst
// over the segment, nSlots status bytes (at most 1000) of the channels in error.
void EmuFillM5A(const std::vector<EMU_NODE>& nodes, const EMU_M5_START& start, size_t iAktuell, int nSlots,
                _STRUCT_M5A_READDATA& data);
// Trigger data: the first node with a channel in error (else the first node)
// with its record, the channels and its captured frame.
void EmuFillM5B(const std::vector<EMU_NODE>& nodes, const EMU_M5_START& start, _STRUCT_M5B_READDATA& data);
