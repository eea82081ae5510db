// Helpers of the model tests: hand-written byte files, archives in memory
// and on disk, the installed project data.
#pragma once

#include <afx.h>
#include <string>
#include <vector>

class CVELKDocDaten;
class CListCtrlEx;
struct EMU_TESTER_CONFIG;

// Reads a byte file written by hand. Notation, separated by blanks:
//   4F          one byte in hexadecimal
//   00*21       a byte repeated
//   "text"      the characters (ASCII) without length or terminator
//   w:N d:N     WORD and DWORD, decimal (d:-1 allowed) or 0x hexadecimal
//   f:X         double
//   # ...       comment to the end of the line
std::vector<BYTE> LadeBytes(const char* pszName);

// Stores the object with the archive form used for a project file.
std::vector<BYTE> Speichere(CObject* pOb);
// Loads one object of the class from the bytes; exceptions pass through.
CObject* Lade(const std::vector<BYTE>& bytes, CRuntimeClass* pClass);
// The same from a file on disk named like the project file.
CObject* LadeDatei(const std::vector<BYTE>& bytes, CRuntimeClass* pClass, CString* pPfad = NULL);

// Installs pDaten as the project data of the document (NULL removes it)
// and counts the conversion marks.
void SetzeDocDaten(CVELKDocDaten* pDaten);
extern int g_nKonvertiert;

std::string Hex(const std::vector<BYTE>& bytes);

// pszName in this process's own temporary folder (made on first use).
std::string TempPfad(const char* pszName);
// A whole file; empty when it cannot be read.
std::vector<BYTE> LiesDatei(const std::string& path);
void SchreibeDatei(const std::string& path, const std::vector<BYTE>& bytes);

// An emulated segment at the bit rate with one node per raw identifier.
EMU_TESTER_CONFIG EmuSegment(DWORD dwBitrate, const std::vector<DWORD>& ids);

// The sort arrow the list's header draws: "none", or the column and "up" or
// "down" ("1 down"); more than one arrow is listed in order.
std::string SortPfeil(CListCtrlEx& list);
